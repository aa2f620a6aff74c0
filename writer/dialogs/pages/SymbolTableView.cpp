/*
 * Shows the symbols in a grid with an enlarged copy of the current one floating over its cell.
 * Changing the current cell updates the model and places the magnifier, releasing the mouse hides
 * it, and Ok turns the selected cell into the resulting byte. `Fill` depends on the font name and
 * the grid's size, so it runs again on showing.
 */
#include "writer/dialogs/pages/SymbolTableView.h"
#include "ui_SymbolTableView.h"

#include "platform/Win1252.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

TFInsSym::TFInsSym(QWidget *parent) : QDialog(parent)
{
    Ui::SymbolTable ui;
    ui.setupUi(this);
    Grid = ui.Grid;
    Grid->setRowCount(TFInsSymModel::kRows);
    Grid->setColumnCount(TFInsSymModel::kColumns);
    Grid->viewport()->installEventFilter(this);
    Magnifier = ui.Magnifier;
    Magnifier->hide();
    BOk = ui.BOk;
    BAnnulla = ui.BAnnulla;
    connect(BOk, &QPushButton::clicked, this, [this] {
        Model.Ok();
        accept();
    });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Qt reports -1 when no cell is current; the model then keeps its last cell.
        if (!Model.Select(row, column))
            return;
        const TFInsSymModel::Geometry g = TFInsSymModel::Fit(Grid->width(), Grid->height());
        const auto [x, y] = TFInsSymModel::MagnifierAt(g, Grid->x(), Grid->y(), row, column);
        Magnifier->setText(QString::fromStdString(TFInsSymModel::CellText(row, column)));
        // Cells at the edge would put it outside the dialog: column 0 of a grid at x 0 gives -13,
        // which becomes 0.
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
            // The table owns its items and deletes the one replaced, so repeated fills don't pile
            // up.
            Grid->setItem(r, c, cell);
        }
    }
    for (int c = 0; c < TFInsSymModel::kColumns; ++c)
        Grid->setColumnWidth(c, g.columnWidth);
}

void TFInsSym::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The constructor's fill ran before the caller could set `Model.FontName` and before the grid
    // had its final size.
    Fill();
}

bool TFInsSym::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse events go to the table's viewport, which is why the filter sits there. The event is
    // passed on, so the table still handles the release.
    if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonRelease)
        Magnifier->hide();
    return QDialog::eventFilter(watched, event);
}

// Empty unless Ok was pressed. The font name must be set before running, as the fill on showing
// reads it.
std::optional<unsigned char> RunSymbolDialog(QWidget *parent, const std::string &fontName, const TRunModal &runModal)
{
    TFInsSym dialog(parent);
    dialog.Model.FontName = fontName;
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Model.Symbol;
}
