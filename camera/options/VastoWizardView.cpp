/*
 * Builds the wizard's window from its form and keeps the widgets and the TVastoWizard inside it in
 * step. The first show loads the wizard and copies its values to the widgets; after that the
 * edits, radio buttons and camera list write back as they change, so the wizard is current when a
 * button is pressed. A click on Next or Back goes to the wizard first, and the window then follows
 * the new Step and button states. Closing goes through done, which may refuse, stores the settings
 * on OK and only then ends the dialog.
 */
#include "camera/options/VastoWizardView.h"
#include "ui_VastoWizardView.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/capture/MainWindowModel.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace cam {

namespace {

constexpr QPoint kPagePlace{136, 8};

QString Site()
{
    // The address is put into label texts that hold links and are read as markup, so characters
    // such as & and < have to be escaped.
    return QString::fromStdString(MakerWebSite()).toHtmlEscaped();
}

} // namespace

QPixmap WizardSidePicture(QSize size)
{
    // A new QPixmap holds undefined pixels, so the gradient has to cover all of it first. The size
    // must not be empty, as a painter cannot work on a null pixmap.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(24, 44, 96));
    sky.setColorAt(0.7, QColor(210, 120, 70));
    sky.setColorAt(1, QColor(60, 40, 40));
    p.fillRect(pixmap.rect(), sky);
    const int w = size.width();
    // Placed from the middle of the picture: at 120 x 300 the body starts at 60 - 34 = 26 and 150
    // - 22 = 128. The circles and the stand are placed from this rectangle and move with it.
    const QRect body(w / 2 - 34, size.height() / 2 - 22, 68, 44);
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.setBrush(QColor(220, 220, 225));
    p.drawRoundedRect(body, 8, 8);
    p.setBrush(QColor(40, 60, 90));
    p.drawEllipse(body.center(), 15, 15);
    p.setBrush(QColor(140, 190, 240));
    p.drawEllipse(body.center(), 7, 7);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPoint(body.right() - 9, body.top() + 9), 3, 3);
    p.setPen(QPen(QColor(20, 20, 20), 3));
    p.drawLine(body.center().x(), body.bottom(), body.center().x(), body.bottom() + 40);
    p.drawLine(body.center().x() - 18, body.bottom() + 40, body.center().x() + 18, body.bottom() + 40);
    return pixmap;
}

TVastoWizardFrm::TVastoWizardFrm(TUserProfile &profile, int &firstRunMark, bool loginMode, QWidget *parent)
    : QDialog(parent), wizard_(profile, firstRunMark, loginMode)
{
    // The form object lives only in this constructor. The widgets it makes belong to the dialog,
    // so the pointers copied below stay valid.
    Ui::VastoWizardFrm ui;
    ui.setupUi(this);
    setWindowTitle(loginMode ? kLoginWizardCaption : kWizardCaption);
    imgSide = ui.imgSide;
    imgSide->setPixmap(WizardSidePicture(imgSide->size()));
    ui.imgNoCamera->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    lblWelcome = ui.lblWelcome;
    // The texts that name the maker's web site hold it as %1.
    for (QLabel *text : {ui.lblWelcome, ui.lblDone})
        text->setText(text->text().arg(Site()));
    // Indexed by step. Step 0 is the welcome text, which has no panel, so its slot is null and the
    // code that walks or looks up pages must allow for that.
    pages_ = {nullptr, ui.Panel1, ui.Panel2, ui.Panel3, ui.Panel4, ui.Panel5};
    for (QFrame *page : pages_)
        if (page)
            page->hide();
    txtFTPServer = ui.txtFTPServer;
    txtFTPPort = ui.txtFTPPort;
    txtFTPDirectory = ui.txtFTPDirectory;
    txtFTPUserName = ui.txtFTPUserName;
    txtFTPPassword = ui.txtFTPPassword;
    optLan = ui.optLan;
    optDialup = ui.optDialup;
    btnDialSettings = ui.btnDialSettings;
    lbCameras = ui.lbCameras;
    lblNoCamera = ui.HTMLabel7;
    btnCancel = ui.btnCancel;
    btnBack = ui.btnBack;
    btnNext = ui.btnNext;

    // The texts' links come to us by the text's tag: addresses go to the desktop's opener, the others are the
    // wizard's own.
    for (QLabel *text : findChildren<QLabel *>())
        if (const QVariant tag = text->property("Tag"); tag.isValid())
            connect(text, &QLabel::linkActivated, this,
                    [this, tag = tag.toInt()](const QString &target) { AnchorClicked(tag, target); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(kWizardResultCancel); });
    connect(btnNext, &QPushButton::clicked, this, [this] { NextClicked(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { BackClicked(); });
    // setChecked does not emit clicked, so FillFromWizard can tick a choice without running this,
    // and it has to enable the settings button itself.
    connect(optLan, &QRadioButton::clicked, this, [this] {
        wizard_.ConnectionClicked(0);
        btnDialSettings->setEnabled(wizard_.DialSettingsEnabled());
    });
    connect(optDialup, &QRadioButton::clicked, this, [this] {
        wizard_.ConnectionClicked(1);
        btnDialSettings->setEnabled(wizard_.DialSettingsEnabled());
    });
    connect(btnDialSettings, &QPushButton::clicked, this, [this] {
        if (!DialSettings)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        DialSettings(wizard_.Profile);
        QApplication::restoreOverrideCursor();
    });
    // With no row selected this stores -1, and Closed then leaves the profile's device name as it
    // was.
    connect(lbCameras, &QListWidget::currentRowChanged, this, [this](int row) { wizard_.CameraIndex = row; });
    for (QLineEdit *edit : {txtFTPServer, txtFTPPort, txtFTPDirectory, txtFTPUserName, txtFTPPassword})
        edit->installEventFilter(this);
    // The wizard gets the text at each change, not just on leaving the box. Enter can press the
    // default button while the box still has the focus and its blanks, so the wizard trims the
    // values again itself.
    connect(txtFTPServer, &QLineEdit::textChanged, this,
            [this](const QString &t) { wizard_.Server = plat::fromQString(t, '?'); });
    connect(txtFTPPort, &QLineEdit::textChanged, this,
            [this](const QString &t) { wizard_.Port = plat::fromQString(t, '?'); });
    connect(txtFTPDirectory, &QLineEdit::textChanged, this,
            [this](const QString &t) { wizard_.Directory = plat::fromQString(t, '?'); });
    connect(txtFTPUserName, &QLineEdit::textChanged, this,
            [this](const QString &t) { wizard_.UserName = plat::fromQString(t, '?'); });
    connect(txtFTPPassword, &QLineEdit::textChanged, this,
            [this](const QString &t) { wizard_.Password = plat::fromQString(t, '?'); });
}

QFrame *TVastoWizardFrm::Page(int step) const
{
    return step >= 1 && step <= kWizardLastStep ? pages_[static_cast<std::size_t>(step)] : nullptr;
}

void TVastoWizardFrm::showEvent(QShowEvent *event)
{
    // A window can get more than one show event, for example after being hidden. Loading again
    // would throw away the step and the typed text.
    if (!shown_) {
        shown_ = true;
        TStrings cameras;
        if (!wizard_.LoginMode)
            FillDeviceNames(cameras);
        wizard_.Show(cameras, wizard_.LoginMode ? -1 : DefaultCameraIndex());
        FillFromWizard();
        if (wizard_.LoginMode) {
            // The opener's page: the user name and password.
            ShowWizardPage(2, true);
            txtFTPUserName->setFocus();
        }
    }
    QDialog::showEvent(event);
}

void TVastoWizardFrm::FillFromWizard()
{
    lbCameras->clear();
    for (const std::string &name : wizard_.Cameras)
        lbCameras->addItem(plat::toQString(name));
    lbCameras->setCurrentRow(wizard_.CameraIndex);
    lblNoCamera->setVisible(wizard_.NoCameraNoteVisible());
    txtFTPServer->setText(plat::toQString(wizard_.Server));
    txtFTPPort->setText(plat::toQString(wizard_.Port));
    txtFTPDirectory->setText(plat::toQString(wizard_.Directory));
    txtFTPUserName->setText(plat::toQString(wizard_.UserName));
    txtFTPPassword->setText(plat::toQString(wizard_.Password));
    if (wizard_.Profile.ConnectionType == 0)
        optLan->setChecked(true);
    else if (wizard_.Profile.ConnectionType == 1)
        optDialup->setChecked(true);
    btnDialSettings->setEnabled(wizard_.Profile.ConnectionType == 1);
    ShowButtons();
}

void TVastoWizardFrm::ShowButtons()
{
    auto apply = [](QPushButton *b, const TWizardButton &w) {
        b->setText(QString::fromStdString(w.Caption));
        b->setDefault(w.Default);
        b->setEnabled(w.Enabled);
        b->setVisible(w.Visible);
    };
    apply(btnCancel, wizard_.Cancel);
    apply(btnBack, wizard_.Back);
    apply(btnNext, wizard_.Next);
}

// Going forward to 3 hides page 2, going back to 3 hides page 4. Page gives null for step 0, so
// going back to it only hides page 1, which uncovers the welcome text.
void TVastoWizardFrm::ShowWizardPage(int step, bool forward)
{
    if (QFrame *page = Page(step)) {
        page->setFrameShape(QFrame::NoFrame);
        page->move(kPagePlace);
        page->raise();
        page->show();
        if (step == 1)
            txtFTPServer->setFocus();
        else if (step == 2)
            txtFTPUserName->setFocus();
    }
    if (QFrame *left = Page(forward ? step - 1 : step + 1))
        left->hide();
}

void TVastoWizardFrm::NextClicked()
{
    // Outside login mode a press that is accepted moves Step, and Finish moves it to 6. An
    // unchanged step with a None result therefore means the port was refused.
    const int before = wizard_.Step;
    const int result = wizard_.NextPressed();
    if (!wizard_.LoginMode && wizard_.Step == before && result == kWizardResultNone) {
        // The port was refused: back to its box.
        txtFTPPort->setFocus();
        txtFTPPort->selectAll();
        return;
    }
    if (!wizard_.LoginMode && wizard_.Step <= kWizardLastStep) {
        ShowWizardPage(wizard_.Step, true);
        ShowButtons();
    }
    if (result != kWizardResultNone)
        done(result);
}

void TVastoWizardFrm::BackClicked()
{
    // In login mode this button is OK: Step stays 0 and the result 1 closes the dialog. Otherwise
    // the result is None and only the page changes.
    const int before = wizard_.Step;
    const int result = wizard_.BackPressed();
    if (!wizard_.LoginMode && wizard_.Step != before) {
        ShowWizardPage(wizard_.Step, false);
        ShowButtons();
    }
    if (result != kWizardResultNone)
        done(result);
}

void TVastoWizardFrm::AnchorClicked(int labelTag, const QString &target)
{
    switch (wizard_.LinkClicked(labelTag, plat::fromQString(target, '?'))) {
    case TVastoWizard::TLink::Shell: plat::ShellOpen(target.toStdString()); break;
    // Clicking the button runs NextClicked, so the link gets the same checks and page change as a
    // press.
    case TVastoWizard::TLink::Next: btnNext->click(); break;
    case TVastoWizard::TLink::CaseNote:
    case TVastoWizard::TLink::Nothing: break;
    }
}

void TVastoWizardFrm::done(int result)
{
    // Esc, the close box and Cancel come here as a rejection; the buttons bring their own results.
    const int wizardResult =
        result == QDialog::Accepted || result == kWizardResultOk ? kWizardResultOk : kWizardResultCancel;
    // On a refusal nothing is written and QDialog::done is not reached, so the window stays open
    // on the same page.
    if (!wizard_.CloseQuery())
        return;
    // Stored before the base class ends the dialog, so an opener waiting in exec finds the profile
    // filled in when it returns.
    wizard_.Closed(wizardResult);
    QDialog::done(wizardResult == kWizardResultOk ? QDialog::Accepted : QDialog::Rejected);
}

bool TVastoWizardFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            const QString trimmed = plat::toQString(TrimBlanks(plat::fromQString(edit->text(), '?')));
            // setText emits textChanged, so the wizard's copy is trimmed along with the box. Text
            // that needs no trimming is left alone, as setting it would move the cursor.
            if (trimmed != edit->text())
                edit->setText(trimmed);
        }
    return QDialog::eventFilter(watched, event);
}

} // namespace cam
