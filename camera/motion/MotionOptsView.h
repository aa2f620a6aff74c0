// The "Security Camera Options" dialog (also run as the set-up wizard): a thin form over the security settings
// and the watch-area and wizard rules of camera/motion/MotionOpts.
#pragma once

#include "camera/motion/MotionOpts.h"
#include "camera/motion/MotionSettings.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <map>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace cam {

// The picture with the watch area drawn on it as a red outline; a left-button drag chooses a new area.
class TWatchAreaView : public QWidget {
public:
    explicit TWatchAreaView(QWidget *parent = nullptr);
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return picture_; }
    TWatchArea Area;
    bool Dragging() const { return dragging_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage picture_;
    bool dragging_ = false;
    QPoint start_, end_;
};

class TMotionOptsFrm : public QDialog {
public:
    enum { kNormalMode = 0, kWizardMode = 1 };
    // The dialog's title as the set-up wizard.
    static constexpr const char *kWizardTitle = "Security Camera Wizard";
    explicit TMotionOptsFrm(int mode, QWidget *parent = nullptr);

    // The form's boxes from Settings, and back.
    void LoadFrom(const TMotionSettings &settings);
    void StoreTo(TMotionSettings &settings) const;
    void SetPicture(const QImage &picture);

    int Mode() const { return mode_; }
    const TMotionWizard &Wizard() const { return wizard_; }

    QTabWidget *Tabs = nullptr;
    QStackedWidget *WizardPages = nullptr;
    QSlider *Threshold = nullptr;
    QCheckBox *PlaySound = nullptr, *Upload = nullptr, *Email = nullptr, *AttachImage = nullptr;
    QPushButton *SoundButton = nullptr;
    QSpinBox *ActionDelay = nullptr, *RecordTime = nullptr;
    QLineEdit *Host = nullptr, *Subject = nullptr, *Recipient = nullptr, *Sender = nullptr;
    // The mail server's log-in.
    QLineEdit *MailUser = nullptr, *MailPassword = nullptr;
    // What the mail connection trusts besides the system's authorities: a file of authorities, and the one
    // certificate trusted (read-only: "Send Test Mail" trusts one, "Forget" drops it; a new server name drops it too).
    QLineEdit *MailCaFile = nullptr, *MailCertificate = nullptr;
    QPushButton *MailCaFileButton = nullptr, *ForgetMailCertificate = nullptr, *TestMailButton = nullptr;
    QPlainTextEdit *Message = nullptr;
    // The wizard's own server and recipient boxes (pages 1 and 2), and the server's log-in beside its name.
    QLineEdit *WizardHost = nullptr, *WizardRecipient = nullptr;
    QLineEdit *WizardUser = nullptr, *WizardPassword = nullptr;
    QLabel *WizardHint = nullptr;
    TWatchAreaView *WatchArea = nullptr;
    QPushButton *OkButton = nullptr, *CancelButton = nullptr, *BackButton = nullptr, *NextButton = nullptr;

    void reject() override;

private:
    void ChooseSoundFile();
    void ChooseCaFile();
    void ShowTrustedCertificate(const std::string &fingerprint);
    // "Send Test Mail": the mail as the boxes say now, a certificate trusted there kept in its box.
    void SendTestMail();
    void ShowWizardPage();
    // Shows a kept mail text in Box; Kept gives it back as kept: the bytes shown while the box still shows them
    // (an older build's UTF-8 included), else the box's text in the profile's code page, whose watcher refused
    // every letter the code page lacks as it was typed. Trimmed: without the blanks at its ends.
    void ShowKept(QWidget *box, const std::string &kept);
    std::string Kept(const QWidget *box, bool trimmed = false) const;
    int mode_;
    std::string soundFile_;
    std::string certificate_; // the fingerprint MailCertificate shows
    std::map<const QWidget *, std::string> shown_;
    TMotionWizard wizard_;
    QScrollArea *watchScroll_ = nullptr;
};

} // namespace cam
