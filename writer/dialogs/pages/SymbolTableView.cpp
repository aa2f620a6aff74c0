#include "writer/dialogs/pages/SymbolTableView.h"

#include "platform/Win1252.h"
#include "writer/dialogs/parts/PagesViewKit.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFInsSym::TFInsSym(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(pagesview::text("Insert symbol"));
    auto *layout = new QVBoxLayout(this);
    Grid = new QTableWidget(TFInsSymModel::kRows, TFInsSymModel::kColumns, this);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setFixedSize(32 * 22 + 4, 7 * 26 + 4);
    Grid->viewport()->installEventFilter(this);
    layout->addWidget(Grid);
    Magnifier = new QLabel(this);
    Magnifier->setFrameShape(QFrame::Box);
    Magnifier->setAlignment(Qt::AlignCenter);
    Magnifier->setAutoFillBackground(true);
    Magnifier->resize(48, 48);
    Magnifier->hide();
    QPushButton *ok = nullptr, *cancel = nullptr;
    pagesview::buttonRow(layout, ok, cancel, this, "&Cancel");
    BOk = ok;
    BAnnulla = cancel;
    connect(BOk, &QPushButton::clicked, this, [this] {
        Model.Ok();
        accept();
    });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (!Model.Select(row, column))
            return;
        const TFInsSymModel::Geometry g = TFInsSymModel::Fit(Grid->width(), Grid->height());
        const auto [x, y] = TFInsSymModel::MagnifierAt(g, Grid->x(), Grid->y(), row, column);
        Magnifier->setText(QString::fromStdString(TFInsSymModel::CellText(row, column)));
        Magnifier->move(std::max(0, x), std::max(0, y));
        Magnifier->show();
        Magnifier->raise();
    });
    Fill();
}

void TFInsSym::Fill()
{
    Magnifier->hide();
    const TFInsSymModel::Geometry g = TFInsSymModel::Fit(Grid->width(), Grid->height());
    QFont font(plat::toQString(Model.FontName));
    Grid->setFont(font);
    QFont big = font;
    big.setPointSize(20);
    Magnifier->setFont(big);
    for (int r = 0; r < TFInsSymModel::kRows; ++r) {
        Grid->setRowHeight(r, g.rowHeight);
        for (int c = 0; c < TFInsSymModel::kColumns; ++c) {
            auto *cell = new QTableWidgetItem(QString::fromStdString(TFInsSymModel::CellText(r, c)));
            cell->setTextAlignment(Qt::AlignCenter);
            Grid->setItem(r, c, cell);
        }
    }
    for (int c = 0; c < TFInsSymModel::kColumns; ++c)
        Grid->setColumnWidth(c, g.columnWidth);
}

void TFInsSym::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Fill();
}

bool TFInsSym::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonRelease)
        Magnifier->hide();
    return QDialog::eventFilter(watched, event);
}

std::optional<unsigned char> RunSymbolDialog(QWidget *parent, const std::string &fontName, const TRunModal &runModal)
{
    TFInsSym dialog(parent);
    dialog.Model.FontName = fontName;
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Model.Symbol;
}
