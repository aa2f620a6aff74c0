/*
 * Shows the spelling dialog's state in a Qt window and passes the user's clicks and typing back to
 * the dialog object. State flows one way: Refresh copies all of it into the widgets, while widget
 * signals call the model's actions and change nothing there themselves. Because filling the
 * widgets raises the same signals as the user does, updating_ marks the form's own writes so that
 * they are not taken for input. The error line is one text box in which just the range editStart_
 * to editEnd_ may be edited. Closing also goes through the model, and Hide is what ends the
 * window.
 */
#include "foundation/OxSpellerDialogView.h"
#include "foundation/OxSpellers.h"

#include "platform/Win1252.h"

#include <algorithm>

#include <QEvent>
#include <QScreen>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

const std::array<const char *, SpellButtonCount> TOxSpellerDialogForm::Captions = {
    "&Change", "Change &All",  "Ski&p",  "S&kip All", "A&dd",       "D&elete",
    "C&lose",  "Cancel edi&t", "Sta&rt", "&Resume",   "&Skip page",
};

TOxSpellerDialogForm::TOxSpellerDialogForm(TOxSpellerDialog &Model, QWidget *parent) : QDialog(parent), model_(Model)
{
    InfoMsg = new QLabel(this);
    QFont bold = InfoMsg->font();
    bold.setBold(true);
    InfoMsg->setFont(bold);
    Misspelling = new QTextEdit(this);
    Misspelling->setAcceptRichText(false);
    Misspelling->setFixedHeight(Misspelling->fontMetrics().lineSpacing() * 3 + 12);
    // The line of the error holds no line break: Return there presses the default button, as in any other box.
    Misspelling->installEventFilter(this);
    Label2 = new QLabel(this);
    Variants = new QListWidget(this);

    auto *buttons = new QVBoxLayout;
    for (int i = 0; i < SpellButtonCount; ++i) {
        Buttons[i] = new QPushButton(QString::fromLatin1(Captions[i]), this);
        // An auto-default button would become the default as soon as it had the focus; with this
        // off, Change stays the default.
        Buttons[i]->setAutoDefault(false);
        buttons->addWidget(Buttons[i]);
    }
    Buttons[sbChange]->setDefault(true);
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(InfoMsg);
    left->addWidget(Misspelling);
    left->addWidget(Label2);
    left->addWidget(Variants);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(buttons);

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::StyledPanel);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setRange(0, 100);
    auto *panel = new QHBoxLayout(Panel1);
    panel->addWidget(ProgressBar1);
    Panel1->installEventFilter(this);
    ProgressBar1->installEventFilter(this);

    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(Panel1);

    using M = TOxSpellerDialog;
    const std::array<void (M::*)(), SpellButtonCount> actions = {
        &M::Change,       &M::ChangeAll,  &M::Skip,         &M::SkipAll, &M::Add,      &M::Delete,
        &M::CloseClicked, &M::CancelEdit, &M::StartClicked, &M::Resume,  &M::SkipPage,
    };
    // The member pointer is copied into the lambda because the actions array is gone once the
    // constructor returns. Its order must follow TSpellButtonId, like Captions.
    for (int i = 0; i < SpellButtonCount; ++i)
        connect(Buttons[i], &QPushButton::clicked, this, [this, a = actions[i]] { (model_.*a)(); });
    connect(Variants, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!updating_)
            model_.SelectVariant(row);
    });
    connect(Variants, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { model_.VariantDoubleClicked(Variants->row(item)); });
    connect(Misspelling->document(), &QTextDocument::contentsChange, this, &TOxSpellerDialogForm::misspellingEdited);
    Refresh();
}

void TOxSpellerDialogForm::renderMisspelling()
{
    const QString before = plat::toQString(std::string_view(model_.Line).substr(0, model_.ErrorStart));
    const QString word = plat::toQString(model_.EditedWord);
    const std::size_t after = std::min(model_.Line.size(), model_.ErrorStart + model_.ErrorLength);
    const QString rest = plat::toQString(std::string_view(model_.Line).substr(after));
    if (Misspelling->toPlainText() == before + word + rest && editStart_ == before.size() &&
        editEnd_ == before.size() + word.size())
        return; // what the user typed is already there: keep the caret where it is
    Misspelling->clear();
    QTextCursor c(Misspelling->document());
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::WindowText));
    QTextCharFormat red;
    red.setForeground(Qt::red);
    c.insertText(before, plain);
    c.insertText(word, red);
    c.insertText(rest, plain);
    editStart_ = int(before.size());
    editEnd_ = editStart_ + int(word.size());
    c.setPosition(editEnd_);
    Misspelling->setTextCursor(c);
}

void TOxSpellerDialogForm::misspellingEdited(int position, int removed, int added)
{
    if (updating_)
        return;
    // An insertion at either end of the red word still belongs to it. With the range 2..5, typing
    // one letter at 5 gives position 5, removed 0, added 1, so the end moves to 6 and the model
    // gets the longer word.
    if (position >= editStart_ && position + removed <= editEnd_) {
        editEnd_ += added - removed;
        const QString word = Misspelling->toPlainText().mid(editStart_, editEnd_ - editStart_);
        model_.EditWord(plat::fromQString(word, '?'));
        return;
    }
    // Only the red word can change: anything else is put back as the dialog wrote it.
    editStart_ = editEnd_ = -1;
    // The rewrite is queued because the document is still reporting its own change here. The range
    // of -1 makes the comparison in renderMisspelling fail, so the line is really rebuilt, and
    // further edits before then are refused as well.
    QMetaObject::invokeMethod(
        this, [this] { Refresh(); }, Qt::QueuedConnection);
}

void TOxSpellerDialogForm::Refresh()
{
    // Clearing and refilling the list and the error line raises change signals, which must not
    // reach SelectVariant or EditWord.
    updating_ = true;
    setWindowTitle(plat::toQString(model_.Title));
    InfoMsg->setText(plat::toQString(model_.InfoMsg));
    Label2->setText(plat::toQString(model_.Label2));
    renderMisspelling();
    Variants->clear();
    for (const std::string &v : model_.Variants)
        Variants->addItem(plat::toQString(v));
    Variants->setCurrentRow(model_.VariantIndex);
    Variants->setEnabled(model_.VariantsEnabled);
    for (int i = 0; i < SpellButtonCount; ++i) {
        Buttons[i]->setVisible(model_.Buttons[i].Visible);
        Buttons[i]->setEnabled(model_.Buttons[i].Enabled);
    }
    Panel1->setVisible(model_.ProgressVisible);
    ProgressBar1->setValue(model_.Progress);
    if (model_.FocusMisspelling && isVisible())
        Misspelling->setFocus();
    updating_ = false;
    keepClear();
}

void TOxSpellerDialogForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The Refresh that Show makes runs before the window is visible, when keepClear does nothing,
    // so the check is made again here.
    keepClear();
}

// With the word's bottom at 520, a window 300 high and a screen ending at 1079, 520 + 8 + 300 fits
// and the window goes to y 528. With the word at 880 to 900 it does not fit below, so it goes to
// 880 - 8 - 300 = 572. A window that does not touch the word stays where the user put it.
void TOxSpellerDialogForm::keepClear()
{
    const std::optional<QRect> &word = model_.Checker().KeepClear;
    if (!word || !isVisible() || !frameGeometry().intersects(*word))
        return;
    QScreen *shown = screen();
    const QRect room = shown ? shown->availableGeometry() : QRect();
    const QRect frame = frameGeometry();
    constexpr int gap = 8;
    // Below the word, else above it, else beside it; inside the screen as far as it goes.
    QPoint to = frame.topLeft();
    if (word->bottom() + gap + frame.height() <= room.bottom())
        to.setY(word->bottom() + gap);
    else if (word->top() - gap - frame.height() >= room.top())
        to.setY(word->top() - gap - frame.height());
    else if (word->right() + gap + frame.width() <= room.right())
        to.setX(word->right() + gap);
    else
        to.setX(std::max(room.left(), word->left() - gap - frame.width()));
    // The upper bound is never less than the left edge, as std::clamp requires; a window wider
    // than the screen is aligned left.
    to.setX(std::clamp(to.x(), room.left(), std::max(room.left(), room.right() - frame.width())));
    move(to);
}

void TOxSpellerDialogForm::Show(bool Modal)
{
    if (const auto placement = model_.LoadPlacement())
        setGeometry(*placement);
    Refresh();
    if (Modal) {
        exec();
    } else {
        setModal(false);
        show();
    }
}

// The placement is saved while the window still has it on screen. QDialog::done is called directly
// because reject is overridden to go to the model; it also ends the exec loop of a modal Show.
void TOxSpellerDialogForm::Hide()
{
    if (!isVisible())
        return;
    model_.SavePlacement(geometry());
    QDialog::done(QDialog::Rejected);
}

// Escape and the title bar's close button arrive here, and are treated like a click on Close
// rather than closing the window behind the model's back.
void TOxSpellerDialogForm::reject()
{
    model_.CloseClicked();
}

void TOxSpellerDialogForm::changeEvent(QEvent *e)
{
    // The event comes for gaining as well as losing activation; just the loss is reported.
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        model_.Deactivated();
    QDialog::changeEvent(e);
}

bool TOxSpellerDialogForm::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick && (watched == Panel1 || watched == ProgressBar1)) {
        model_.ProgressDoubleClicked();
        return true;
    }
    if (e->type() == QEvent::KeyPress && watched == Misspelling) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QPushButton *change = Buttons[sbChange];
            if (change->isVisible() && change->isEnabled())
                change->click();
            // The key is swallowed even when Change is hidden or disabled, otherwise it would put
            // a line break into the error line.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Must run before a dialog asks the service for its view. The forms are made without a parent, so
// the returned unique_ptr is their owner.
void InstallSpellerDialogView()
{
    plat::services().Get<SpellDialogViews>().MakeView = [](TOxSpellerDialog &model) {
        return std::make_unique<TOxSpellerDialogForm>(model);
    };
}
