/*
 * Shows one tip at a time in a dialog whose decisions are left to its model. Each showing has the
 * model pick a tip and say whether another can be asked for, and the dialog then copies the text
 * into its label. The next button repeats that step, and the close button passes the tick box to
 * the model, which stores it. The tips must be loaded before the window is shown, because showing
 * it already picks one.
 */
#include "u3FormTips.h"

#include "platform/Win1252.h"
#include "writer/shared/DialogHelpKey.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small bulb, drawn rather than shipped.
QPixmap bulb()
{
    QPixmap p(32, 40);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(255, 220, 60));
    g.setPen(QColor(120, 90, 0));
    g.drawEllipse(QRectF(3, 1, 26, 26));
    g.setBrush(QColor(150, 150, 150));
    g.drawRect(QRectF(10, 27, 12, 10));
    return p;
}

} // namespace

TTipForm::TTipForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Tips");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(420, 230);
    Header = new QLabel(this);
    QFont big = Header->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Header->setFont(big);

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    // A child frame doesn't paint its palette's window colour unless this is set; the tooltip
    // colours below depend on it.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    panel->setPalette(pal);
    Picture = new QLabel(panel);
    Picture->setPixmap(bulb());
    Picture->setAlignment(Qt::AlignTop);
    DidYouKnow = new QLabel("Did you know...?", panel);
    QFont bold = DidYouKnow->font();
    bold.setBold(true);
    DidYouKnow->setFont(bold);
    TipText = new QLabel(panel);
    TipText->setWordWrap(true);
    TipText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *text = new QVBoxLayout;
    text->addWidget(DidYouKnow);
    text->addWidget(TipText, 1);
    auto *inPanel = new QHBoxLayout(panel);
    inPanel->addWidget(Picture);
    inPanel->addLayout(text, 1);

    ShowAtStart = new QCheckBox("&Show on next Start of application", this);
    ShowAtStart->setChecked(true);
    Next = new QPushButton("&Next >", this);
    CloseBtn = new QPushButton("&Close", this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ShowAtStart, 1);
    buttons->addWidget(Next);
    buttons->addWidget(CloseBtn);
    auto *all = new QVBoxLayout(this);
    all->addWidget(Header);
    all->addWidget(panel, 1);
    all->addLayout(buttons);

    connect(Next, &QPushButton::clicked, this, &TTipForm::NextClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TTipForm::OkClick);
}

void TTipForm::showEvent(QShowEvent *event)
{
    // The model goes first, as it chooses the tip and sets NextEnabled, which the next lines read.
    Model.FormShow();
    Next->setEnabled(Model.NextEnabled);
    showTip();
    QDialog::showEvent(event);
}

void TTipForm::showTip()
{
    TipText->setText(plat::toQString(Model.Current()));
}

void TTipForm::NextClick()
{
    Model.NextClick();
    showTip();
}

void TTipForm::OkClick()
{
    // The tick is read only here, so leaving with Esc stores nothing.
    Model.ShowAtStart = ShowAtStart->isChecked();
    Model.OkClick();
    accept();
}

void TTipForm::keyPressEvent(QKeyEvent *event)
{
    // Keys that the help handler doesn't take go on to QDialog, which handles Esc and Enter.
    if (!HandleDialogHelpKey(event, ShowDialogHelp))
        QDialog::keyPressEvent(event);
}

std::unique_ptr<TTipForm> ShowTipsWindow(const std::string &tipText)
{
    auto form = std::make_unique<TTipForm>();
    form->setWindowTitle("Loading in progress");
    form->Header->setText("Welcome to Quillmere!");
    form->ShowAtStart->setChecked(true);
    form->Model.LoadTips(tipText);
    form->show();
    // Paints at once, without waiting for the event loop, which a program still loading may not
    // have reached. The caller owns the form, and it disappears when the pointer is released.
    form->repaint();
    return form;
}
