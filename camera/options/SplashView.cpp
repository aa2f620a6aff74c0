/*
 * Builds a fixed-size dialog in two layers: a picture that fills the form, and a hidden panel with
 * the icon, the label, the licence memo and OK. The constructor starts a timer, and while it runs
 * with Tag at 0 both done() and closeEvent() turn closing away. PrepareAbout makes the about box
 * of it by stopping the timer, loading the licence, showing the panel and setting Tag to 1. It
 * must be called after construction and before the form is shown as an about box.
 */
#include "camera/options/SplashView.h"

#include "camera/options/Splash.h"
#include "camera/options/VastoWizardView.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace cam {

namespace {

// In milliseconds, so the splash holds for 2.5 seconds.
constexpr int kSplashMs = 2500;

QPixmap CameraIcon()
{
    QPixmap icon(48, 48);
    // A new pixmap has undefined contents, so it is cleared before the shapes are drawn over it.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    p.setBrush(QColor(230, 230, 235));
    p.drawRoundedRect(4, 12, 40, 26, 5, 5);
    p.setBrush(QColor(40, 60, 90));
    p.drawEllipse(QPoint(24, 25), 9, 9);
    p.setBrush(QColor(140, 190, 240));
    p.drawEllipse(QPoint(24, 25), 4, 4);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPoint(38, 17), 2, 2);
    return icon;
}

} // namespace

TSplashScreen::TSplashScreen(QWidget *owner, bool aboutMode, const std::string &applicationTitle) : QDialog(owner)
{
    setObjectName("SplashScreen");
    setFixedSize(516, 316);
    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setGeometry(rect());
    Image->setPixmap(WizardSidePicture(size()));

    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setGeometry(rect());
    Panel->setAutoFillBackground(true);
    // A child hidden explicitly stays hidden when its parent is shown, so the splash shows the
    // picture alone until PrepareAbout shows the panel.
    Panel->hide();
    Image14 = new QLabel(Panel);
    Image14->setObjectName("Image14");
    Image14->setGeometry(12, 12, 48, 48);
    Image14->setPixmap(CameraIcon());
    lblAbout = new QLabel(Panel);
    lblAbout->setObjectName("lblAbout");
    lblAbout->setGeometry(72, 10, 432, 64);
    lblAbout->setWordWrap(true);
    QFont bold = lblAbout->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    lblAbout->setFont(bold);
    auto *top = new QFrame(Panel);
    top->setFrameShape(QFrame::HLine);
    top->setFrameShadow(QFrame::Sunken);
    top->setGeometry(8, 80, 500, 2);
    Memo1 = new QPlainTextEdit(QString::fromUtf8(kNoLicenseText), Panel);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 88, 500, 178);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *bottom = new QFrame(Panel);
    bottom->setFrameShape(QFrame::HLine);
    bottom->setFrameShadow(QFrame::Sunken);
    bottom->setGeometry(8, 272, 500, 2);
    Button1 = new QPushButton("OK", Panel);
    Button1->setObjectName("Button1");
    Button1->setGeometry(433, 282, 75, 26);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    if (aboutMode)
        lblAbout->setText(QString::fromStdString(AboutLabelText(applicationTitle)));
    Timer.setSingleShot(true);
    Timer.setInterval(kSplashMs);
    // The timeout closes nothing; it only ends the time in which closing is refused. The owner of
    // the form still has to close it.
    connect(&Timer, &QTimer::timeout, this, [this] { Timer.stop(); });
    Timer.start();
}

// accept() and reject() both end here, so OK and Escape are held back by the same test.
void TSplashScreen::done(int result)
{
    if (Tag == 0 && Timer.isActive())
        return;
    QDialog::done(result);
}

void TSplashScreen::closeEvent(QCloseEvent *event)
{
    // An ignored close event keeps the window open.
    if (Tag == 0 && Timer.isActive()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void PrepareAbout(TSplashScreen &form, const std::string &programFolder)
{
    form.setWindowTitle(kAboutCaption);
    form.Timer.stop();
    // The licence beside the program; without it the memo keeps its note.
    if (const auto text = LoadLicenseText(programFolder))
        form.Memo1->setPlainText(QString::fromStdString(*text));
    form.Panel->show();
    form.Panel->raise();
    form.Tag = 1;
}

} // namespace cam
