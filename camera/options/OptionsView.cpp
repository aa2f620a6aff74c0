/*
 * Puts the option pages on screen and passes what the user does to their models. TOptionsDlg makes
 * its page on the first show, attaches it to the working copy and sizes itself to it; done frees
 * the page and then lets the model save or drop the changes. TBaseOptions remembers a watched
 * box's text when the focus enters, runs the handler registered for it when the focus leaves, and
 * shows the answer through ShowLeave. Arrow steps of a watched TNumberBox are committed the same
 * way.
 */
#include "camera/options/OptionsView.h"
#include "ui_GenOptionsView.h"

#include "camera/options/ImageOptionsView.h"
#include "camera/options/UploadOptionsView.h"
#include "camera/profiles/FormUtilsView.h"
#include "camera/profiles/ProfileText.h"
#include "platform/FormLayouts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <stdexcept>

namespace cam {

QString QText(const std::string &text)
{
    return ProfileText(text);
}

std::string EngineText(const QString &text)
{
    return plat::fromQString(text, ProfileCodec().CodePage(), '?');
}

QLabel *Buddy(const char *caption, QWidget *buddy)
{
    auto *label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

void ShowLeave(QWidget *edit, const TLeave &leave)
{
    const QString shown = BoxText(edit, leave.Shown);
    // An equal text is not set again, since setText would move the cursor to the end and drop the
    // undo history.
    if (auto *line = qobject_cast<QLineEdit *>(edit); line && shown != line->text())
        line->setText(shown);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(edit); memo && leave.KeepFocus)
        memo->setPlainText(QString(shown).replace("\r\n", "\n"));
    // The focus is still on its way to another widget here, so it is called back once the event
    // loop runs again. If a watched box got it meanwhile, that box has remembered its own text and
    // is left unchanged; the refused box then remembers its restored text. With edit as the
    // timer's context, the call is dropped if the box is deleted first.
    if (leave.KeepFocus)
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
}

int Tag(const QObject *control)
{
    return control->property("tag").toInt();
}

void SetTag(QObject *control, int tag)
{
    control->setProperty("tag", tag);
}

// The number box.

TNumberBox::TNumberBox(const char *name, TRange range, int maxChars, QWidget *parent) : TNumberBox(parent)
{
    setObjectName(name);
    Setup(range, maxChars);
}

TNumberBox::TNumberBox(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Edit = new QLineEdit;
    Up = new QToolButton;
    Up->setArrowType(Qt::UpArrow);
    Down = new QToolButton;
    Down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {Up, Down}) {
        // A click on an arrow leaves the focus where it is, so no focus-out commits the box; Step
        // does that through OnStep.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
    }
    auto *arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(Up);
    arrows->addWidget(Down);
    row->addWidget(Edit);
    row->addLayout(arrows);
    row->addStretch();
    Edit->installEventFilter(this);
    connect(Up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(Down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TNumberBox::Setup(TRange range, int maxChars)
{
    Range = range;
    // The names are built from the box's own, so it has to be named before Setup runs.
    Edit->setObjectName(objectName());
    Edit->setMaxLength(maxChars);
    Edit->setMaximumWidth(16 + 9 * maxChars);
    Up->setObjectName(objectName() + "Up");
    Down->setObjectName(objectName() + "Down");
    // A form may have measured the box before it knew its width: it and the layouts holding it measure again.
    updateGeometry();
    plat::RefreshFormLayouts(window());
}

void TNumberBox::SetPosition(int value)
{
    Edit->setText(QString::number(Range.Clamp(value)));
}

int TNumberBox::Position() const
{
    bool ok = false;
    const int n = Edit->text().trimmed().toInt(&ok);
    return Range.Clamp(ok ? n : Range.Low);
}

void TNumberBox::Step(int by)
{
    // Position reads a text that is no number as the low end, and SetPosition clamps the sum. In a
    // range of 1 to 20 an empty box steps up to 2 and down to 1, and at 20 a step up leaves 20;
    // OnStep runs even then.
    SetPosition(Position() + by);
    if (OnStep)
        OnStep();
}

bool TNumberBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Enter, Tab and the Ctrl shortcuts carry no printable text and pass. A letter outside
        // Latin-1 becomes a zero byte in toLatin1, which is no digit, so it is swallowed too.
        // Pasted text does not come by here character by character; the page's leave handler
        // judges it.
        if (!text.isEmpty() && text[0].isPrint() &&
            !TOptionPage::NumberKeyAccepted(static_cast<char>(text[0].toLatin1())))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The dialog.

TOptionsDlg::TOptionsDlg(TUserProfile &current, int pageKind, QWidget *parent)
    : QDialog(parent), model_(current, pageKind)
{
    setObjectName("OptionsDlg");
    setWindowTitle("Program Options");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel = new QWidget;
    Panel->setObjectName("Panel");
    auto *panelLayout = new QVBoxLayout(Panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel, 1);

    Panel1 = new QWidget;
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(kButtonBarHeight);
    auto *bar = new QVBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 8, 0);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    bar->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton("OK");
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("Cancel");
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    bar->addLayout(buttons);
    layout->addWidget(Panel1);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TOptionsDlg::~TOptionsDlg()
{
    // A dialog destroyed without done still holds its page. It is freed while model_ exists; left
    // to QWidget's destructor, the page would outlive the model its Dialog pointer refers to.
    FreePage();
}

void TOptionsDlg::showEvent(QShowEvent *event)
{
    // Waiting for the first show lets the caller set Hooks, MakePage and the model's Apply before
    // a page is made. A later show keeps the page.
    if (!page_)
        ShowPage(model_.PageKind);
    QDialog::showEvent(event);
}

void TOptionsDlg::ShowPage(int pageKind)
{
    FreePage();
    page_ = MakePage ? MakePage(pageKind) : MakeOptionsPage(pageKind);
    setWindowTitle(QText(OptionsCaption(pageKind)));
    Panel->hide();
    // This makes the page a child of Panel, and so a descendant of the dialog; Attach below needs
    // that, as ParentDlg climbs the parents and throws when it finds no dialog.
    Panel->layout()->addWidget(page_);
    page_->show();
    page_->Attach();
    // Sized once the page holds its texts, which decide its size: a text set by the page's load (the time stamp
    // choices carry today's date) reaches only the layout of its own parent, so every layout of the page measures
    // again first.
    page_->ensurePolished();
    plat::RefreshFormLayouts(page_);
    const QSize size = page_->sizeHint().expandedTo(page_->minimumSize());
    setFixedSize(size.width(), size.height() + kButtonBarHeight + 2);
    layout()->activate();
    page_->setFocus();
    Panel->show();
    Panel->layout()->activate();
}

void TOptionsDlg::FreePage()
{
    if (!page_)
        return;
    model_.PageFreed(page_->Modified());
    delete page_;
    page_ = nullptr;
}

// QDialog's accept and reject both end here. The page is freed before Close because that is when
// its Modified reaches the model; the other way round, OK would find nothing changed and drop the
// edits. closed_ keeps a second call from saving and applying again, and QDialog::done comes last,
// so the work is finished before a modal run returns.
void TOptionsDlg::done(int result)
{
    if (!closed_) {
        closed_ = true;
        hide();
        FreePage();
        model_.Close(result == QDialog::Accepted);
    }
    QDialog::done(result);
}

// The page base.

TBaseOptions::TBaseOptions(QWidget *parent) : QWidget(parent) {}

TOptionsDlg *TBaseOptions::ParentDlg() const
{
    // The page sits on the dialog's page panel: the search starts above it.
    for (QWidget *w = parentWidget(); w;) {
        w = w->parentWidget();
        // A dynamic_cast, because TOptionsDlg declares no Q_OBJECT and qobject_cast needs one.
        if (auto *dlg = dynamic_cast<TOptionsDlg *>(w))
            return dlg;
    }
    throw std::logic_error("ParentDlg is nil!");
}

void TBaseOptions::Attach()
{
    // Joined before LoadPage, since a page model's Profile() throws while Dialog is null.
    PageModel().Dialog = &ParentDlg()->Model();
    filling_ = true;
    LoadPage();
    filling_ = false;
    PageModel().Remembered.clear();
}

void TBaseOptions::Watch(QLineEdit *edit, std::function<TLeave(const std::string &)> leave)
{
    leaves_[edit] = std::move(leave);
    edit->installEventFilter(this);
}

void TBaseOptions::Watch(TNumberBox *box, std::function<TLeave(const std::string &)> leave)
{
    Watch(box->Edit, std::move(leave));
    box->OnStep = [this, box] { EditLeft(box->Edit); };
}

void TBaseOptions::Watch(TNumberBox *box, TRange range, int maxChars, QLabel *label,
                         std::function<TLeave(const std::string &)> leave)
{
    box->Setup(range, maxChars);
    if (label)
        label->setBuddy(box->Edit);
    Watch(box, std::move(leave));
}

void TBaseOptions::Watch(QPlainTextEdit *memo, std::function<TLeave(const std::string &)> leave)
{
    leaves_[memo] = std::move(leave);
    memo->installEventFilter(this);
}

void TBaseOptions::EditEntered(QWidget *edit)
{
    // Trimmed as the leave rules trim, so blanks added at the ends are no change. One text per
    // page is enough because Qt sends the focus-out of the old box before the focus-in of the new
    // one.
    PageModel().Remembered = Trimmed(ControlText(edit).bytes);
}

void TBaseOptions::EditLeft(QWidget *edit)
{
    const auto it = leaves_.find(edit);
    if (it == leaves_.end())
        return;
    const plat::CodePageText kept = ControlText(edit);
    if (!kept.ok()) {
        // The box gets back what it held before the message takes the focus (leaving it again then finds nothing
        // to refuse); nothing the page keeps has changed.
        ShowLeave(edit, {PageModel().Remembered, true, false});
        ShowLettersRefused(kept.lacking);
        return;
    }
    ShowLeave(edit, it->second(kept.bytes));
}

bool TBaseOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (leaves_.count(watched)) {
        if (event->type() == QEvent::FocusIn)
            EditEntered(static_cast<QWidget *>(watched));
        else if (event->type() == QEvent::FocusOut)
            EditLeft(static_cast<QWidget *>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *TBaseOptions::Heading(const QString &html)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel;
    icon->setPixmap(box->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto *text = new QLabel(html);
    text->setObjectName("lblHeading");
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    row->addWidget(icon);
    row->addWidget(text, 1);
    return box;
}

// The general page.

TGenOptionsFrm::TGenOptionsFrm(QWidget *parent) : TBaseOptions(parent)
{
    Ui::GenOptionsFrm ui;
    ui.setupUi(this);
    ui.pageLayout->insertWidget(0, Heading("The <b><font color=maroon>Program Options</font></b> dialog displays the "
                                           "basic program settings for VerEda."));
    TabControl = ui.TabControl;
    // The order has to follow TGenOptions::Box, because the index becomes the tag by which the
    // model picks the option: chkToolbarLgIcon at 1 is ToolbarLgIcon. A box out of place would
    // edit another box's option.
    const std::array<QCheckBox *, TGenOptions::BoxCount> boxes{
        ui.chkConnectAtStart, ui.chkToolbarLgIcon,  ui.chkRegularToolbar, ui.chkAutoLoadGallery,
        ui.chkUpdateGallery,  ui.chkMinimizeToTray, ui.chkBorderVisible};
    for (int i = 0; i < TGenOptions::BoxCount; ++i)
        SetTag(Boxes[i] = boxes[static_cast<std::size_t>(i)], i);
    txtBorderWidth = ui.txtBorderWidth;
    txtGalleryFolder = ui.txtGalleryFolder;
    btnBrowse = ui.btnBrowse;
    optWebCamMode0 = ui.optWebCamMode0;
    optWebCamMode1 = ui.optWebCamMode1;

    for (int i = 0; i < 2; ++i) {
        QRadioButton *button = i == 0 ? optWebCamMode0 : optWebCamMode1;
        // Choosing one button toggles both, so only the one switched on stores its mode; Filling()
        // keeps LoadPage's setChecked from counting as a choice.
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !Filling())
                model_.SetMode(i);
        });
    }
    Watch(txtBorderWidth, TGenOptions::BorderRange, 2, ui.lblBorderWidth,
          [this](const std::string &now) { return model_.LeaveBorderWidth(now); });
    SetLocalNameBox(txtGalleryFolder);
    Watch(txtGalleryFolder, [this](const std::string &now) { return model_.LeaveFolder(now); });
    // Browse has already stored the folder when it returns one, and setText raises no focus event,
    // so the leave handler does not run for it.
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        if (const auto shown = model_.Browse(LocalName(txtGalleryFolder->text())))
            txtGalleryFolder->setText(LocalNameText(*shown));
        else
            txtGalleryFolder->setFocus();
    });
}

void TGenOptionsFrm::LoadPage()
{
    DetachCheckBoxClicks(this);
    model_.Load();
    const TUserProfile &p = model_.Profile();
    for (int i = 0; i < TGenOptions::BoxCount; ++i)
        Boxes[i]->setChecked(model_.BoxValue(i));
    txtGalleryFolder->setText(LocalNameText(model_.FolderShown()));
    txtBorderWidth->SetPosition(p.BorderWidth);
    (p.WebCamMode == 1 ? optWebCamMode1 : optWebCamMode0)->setChecked(true);
    // This handler does not ask Filling(), so it is attached only after the boxes have their
    // values.
    AttachCheckBoxClicks(this, [this](QCheckBox *box) { model_.SetBox(Tag(box), box->isChecked()); });
}

// The page comes without a parent; ShowPage gives it one by adding it to the panel's layout, and
// FreePage deletes it.
TBaseOptions *MakeOptionsPage(int pageKind)
{
    switch (OptionsPageShown(pageKind)) {
    case opImage: return new TImageOptionsFrm;
    case opUpload: return new TUploadOptionsFrm;
    default: return new TGenOptionsFrm;
    }
}

} // namespace cam
