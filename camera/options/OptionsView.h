// The options dialog on screen: the dialog that holds one page at a time over its working copy, the page base
// that finds its dialog and turns the focus entering and leaving boxes into the page model's rules, the number
// box with its up-down arrows, and the general page. Thin views over camera/options/OptionsDialog.
#pragma once

#include "camera/options/OptionsDialog.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace cam {

class TBaseOptions;

// What the pages reach outside the dialog: the program's other dialogs and its capture device. The window sets
// them; a page that finds one unset reports it by name and goes on without it.
struct TOptionsHooks {
    // The upload schedule editor on the working copy's timer list; True on OK.
    std::function<bool(TStrings &list)> EditSchedule;
    // The dial-up settings on the working copy; True after OK with a change.
    std::function<bool(TUserProfile &working)> DialSettings;
    // The setup wizard on the working copy; True on OK, with its connection choice and the camera chosen.
    std::function<bool(TUserProfile &working, bool &lan, std::string &camera)> SetupWizard;
    // Starts the Internet address look-up at the service Host; Done runs once when it answered or failed, with the
    // reason when it failed.
    std::function<void(const std::string &host, std::function<void(const std::string &error)> done)> LookUpIP;
    // The capture devices and the live profile's camera among them (-1: none).
    std::function<std::vector<std::string>()> DeviceNames;
    std::function<int()> DefaultCamera;
    // The device's own dialogs by kind (0 format, 1 display, 2 source, 3 compression): offered, and shown.
    std::function<bool(int kind)> CanShowVideoDialog;
    std::function<bool(int kind)> ShowVideoDialog;
    // A frame of the camera for the caption preview (connecting the default one first); null without one.
    std::function<QImage()> GrabPreview;
    // The events list and forced log entry of a device warning.
    std::function<void(const std::string &line)> LogEvent;
};

// A box for a whole number: takes the digits and Backspace only, at most MaxChars of them, with up and down
// arrows that step the shown number inside the range and commit it as leaving the box does.
class TNumberBox : public QWidget {
public:
    TNumberBox(const char *name, TRange range, int maxChars, QWidget *parent = nullptr);
    // A box placed by a form: unnamed and unbounded until Setup.
    explicit TNumberBox(QWidget *parent = nullptr);
    // The range and the digits it takes; the edit gets the box's name and the arrows the name and "Up"/"Down".
    void Setup(TRange range, int maxChars);
    QLineEdit *Edit = nullptr;
    QToolButton *Up = nullptr;
    QToolButton *Down = nullptr;
    TRange Range;
    // The arrows ran: the page commits the box.
    std::function<void()> OnStep;
    void SetPosition(int value);
    // The shown number, clamped to the range (the low end for a text that is no number).
    int Position() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Step(int by);
};

class TOptionsDlg : public QDialog {
public:
    // Current is the program's profile; PageKind chooses the page.
    TOptionsDlg(TUserProfile &current, int pageKind, QWidget *parent = nullptr);
    ~TOptionsDlg() override;

    TOptionsDialog &Model() { return model_; }
    TOptionsHooks Hooks;
    TUserProfile &Working() { return *model_.Working; }
    // Makes and shows the page of a kind, freeing the one shown before.
    void ShowPage(int pageKind);
    TBaseOptions *Page() const { return page_; }
    // Makes the page of a kind; set by the program to pages it adds, unset: MakeOptionsPage.
    std::function<TBaseOptions *(int pageKind)> MakePage;

    QWidget *Panel = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    static constexpr int kButtonBarHeight = 40;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FreePage();

    TOptionsDialog model_;
    TBaseOptions *page_ = nullptr;
    bool closed_ = false;
};

// The page of a kind: general, upload or image (any other kind: general).
TBaseOptions *MakeOptionsPage(int pageKind);

class TBaseOptions : public QWidget {
public:
    explicit TBaseOptions(QWidget *parent = nullptr);

    virtual TOptionPage &PageModel() = 0;
    // Fills the controls from the working copy; filling changes nothing.
    virtual void LoadPage() = 0;
    // The options dialog holding the page; throws std::logic_error "ParentDlg is nil!" outside one.
    TOptionsDlg *ParentDlg() const;
    bool Modified() { return PageModel().Modified; }
    // Joins the page model to the dialog, then LoadPage.
    void Attach();

    // The focus entered or left a watched box (the event filter calls these; tests may too). Leaving a box whose
    // text holds letters the profile cannot hold refuses it aloud: the box gets its old text back and nothing
    // changes.
    void EditEntered(QWidget *edit);
    void EditLeft(QWidget *edit);

protected:
    // A box whose leaving runs Leave with its text.
    void Watch(QLineEdit *edit, std::function<TLeave(const std::string &)> leave);
    void Watch(TNumberBox *box, std::function<TLeave(const std::string &)> leave);
    // A number box a form placed: given its range and digits, and the label that leads into it (null: none).
    void Watch(TNumberBox *box, TRange range, int maxChars, QLabel *label,
               std::function<TLeave(const std::string &)> leave);
    void Watch(QPlainTextEdit *memo, std::function<TLeave(const std::string &)> leave);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The icon and HTML label at a page's top, in the page's layout.
    static QWidget *Heading(const QString &html);
    // Runs a change handler with the page filling itself: no handler stores anything then.
    bool Filling() const { return filling_; }
    bool filling_ = false;

private:
    std::map<QObject *, std::function<TLeave(const std::string &)>> leaves_;
};

class TGenOptionsFrm : public TBaseOptions {
public:
    explicit TGenOptionsFrm(QWidget *parent = nullptr);
    TOptionPage &PageModel() override { return model_; }
    TGenOptions &Model() { return model_; }
    void LoadPage() override;

    QTabWidget *TabControl = nullptr;
    QCheckBox *Boxes[TGenOptions::BoxCount] = {};
    TNumberBox *txtBorderWidth = nullptr;
    QLineEdit *txtGalleryFolder = nullptr;
    QPushButton *btnBrowse = nullptr;
    QRadioButton *optWebCamMode0 = nullptr;
    QRadioButton *optWebCamMode1 = nullptr;

private:
    TGenOptions model_;
};

// The tag a control carries (which option it edits).
int Tag(const QObject *control);
void SetTag(QObject *control, int tag);

// The profile's texts (ProfileText.h) to the controls, and back for a text the code page surely holds (digits, a
// name picked from a list the profile filled): what the user types into a kept option goes through ControlText.
QString QText(const std::string &text);
std::string EngineText(const QString &text);
// A control with its object name and tag (-1: none).
template <typename W> W *Named(W *control, const char *name, int tag = -1)
{
    control->setObjectName(name);
    if (tag >= 0)
        SetTag(control, tag);
    return control;
}
// A label whose accelerator moves the focus to Buddy.
QLabel *Buddy(const char *caption, QWidget *buddy);
// What a box shows after it was left: the text, and the focus back on it when the text was refused.
void ShowLeave(QWidget *edit, const TLeave &leave);

} // namespace cam
