// The form fields and buttons of a page: thin widgets over the form model (uMyyFormModel.h) and its painter, and
// the sending of a submission (browser through the shell, POST and mail through worker threads).
#pragma once

#include "objects/uMyyFormModel.h"
#include "objects/uMyyVisual.h"
#include "platform/WorkerThreads.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TVekpicture;

// Sizes of form controls, set by the main window from its own font.
struct TFormMetrics : plat::Service {
    int FormCharWidth = 10, FormControlHeight = 21, FormListItemHeight = 16, FormListWidth = 170, FormComboHeight = 21;
};
TFormMetrics &FormMetrics();
// Measures the sizes in a main window, as it is made: the width of "h" in its font; the height of OneLine (a
// one-line control of the window, else an edit in its font) for edits and drop-down lists; the item height of a
// list box in its font, and that list's width, designed as 170 for a font 13 pixels high and growing with the font.
void SetFormMetricsFrom(const QWidget &window, const QWidget *oneLine = nullptr);

class TMyyEdit : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyEdit(TVekPageModel *owner, QWidget *parent = nullptr);
    QLineEdit *InnerEdit;
    std::string GetFormValue() const override;
    void SetFormValue(const std::string &value) override;
    void LoadObject() override;
    void UpdateView() override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;
    void DblClick() override;
};

// A text area.
class TMyyMemo : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyMemo(TVekPageModel *owner, QWidget *parent = nullptr);
    QPlainTextEdit *InnerMemo;
    std::string GetFormValue() const override;
    void SetFormValue(const std::string &value) override;
    void LoadObject() override;
    void UpdateView() override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;
    void DblClick() override;
};

// A list of items, one or several of which may be selected.
class TMyyListBox : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyListBox(TVekPageModel *owner, QWidget *parent = nullptr);
    QListWidget *InnerList;
    // The value of the selected item; empty without selection and for a list of several selections.
    std::string GetFormValue() const override;
    void LoadObject() override;
    void UpdateView() override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;
    void DblClick() override;
};

// A drop-down list.
class TMyyComboBox : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyComboBox(TVekPageModel *owner, QWidget *parent = nullptr);
    QComboBox *InnerCombo;
    std::string GetFormValue() const override;
    std::string GetDisplayText() const override;
    void LoadObject() override;
    void UpdateView() override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;
    void DblClick() override;
};

// Fills a list or drop-down list from an item stream (lines in threes: caption, value, selected flag). Nothing
// without stream or while the control stands in no page.
void FillFromItems(const std::string *stream, TMyyVisual &control);

class TMyyCheckedControl : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyCheckedControl(TVekPageModel *owner, QWidget *parent = nullptr);
    bool Pressed = false;
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool IsOpaque() const override { return false; }
    std::string GetFormValue() const override;
    void SetFormValue(const std::string &value) override;
    void LoadObject() override;
    void UpdateView() override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;
    void DblClick() override;

protected:
    virtual bool IsRadio() const = 0;
    // A release inside the control: a radio button checks, a check box toggles.
    virtual void Clicked() = 0;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool checked_ = false;
};

class TMyyRadioButton : public TMyyCheckedControl {
    Q_OBJECT
public:
    using TMyyCheckedControl::TMyyCheckedControl;

protected:
    bool IsRadio() const override { return true; }
    void Clicked() override;
};

class TMyyCheckBox : public TMyyCheckedControl {
    Q_OBJECT
public:
    using TMyyCheckedControl::TMyyCheckedControl;

protected:
    bool IsRadio() const override { return false; }
    void Clicked() override { SetChecked(!Checked()); }
};

class TMyyButton : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyButton(TVekPageModel *owner, QWidget *parent = nullptr);
    QPushButton *InnerButton;
    // A picture button: the picture's own size and the size it is shown at.
    bool HasPicture() const;
    void LoadObject() override;
    void UpdateView() override;
    void UpdateSize(int width) override;
    bool IsOpaque() const override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;
    void DblClick() override;
    const char *ResizeUndoCaption() const override { return "Button resize"; }
    void StoreResizedSize() override;
    // Follows the button's link, when it has one.
    void FollowLink();
    // Collects the fields of the button's form and sends them, or resets them; a picture button is pressed by a
    // click on the control.
    void SubmitForm();
    void ReadOnlyClick() override { SubmitForm(); }
    // The inner button takes the mouse only while the page is read.
    void SetReadOnly(bool value) override;

private:
    std::shared_ptr<TVekpicture> picture_;
};

// An independent frame: a read-only frame set inside the page that shows another page of the document. The
// hosting frame set makes the inner frame set; without one the control shows an empty framed area.
class TMyyFloating : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyFloating(TVekPageModel *owner, QWidget *parent = nullptr);
    ~TMyyFloating() override;
    TVekNestedFrameSet *InnerFrameSet() const;
    bool Percent() const;
    void LoadObject() override;
    void UpdateView() override;
    void UpdateSize(int width) override;
    void PlacedByBox() override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;
    const char *ResizeUndoCaption() const override { return "Independent frame resize"; }
    void StoreResizedSize() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The size in percent of the frame's place (its record's percentages).
    QSize PercentSize() const;
    // In percent: the frame's line laid out again, posted, when its place then gives it another size.
    void FollowPlace();

    QPointer<QObject> inner_;
    TVekNestedFrameSet *innerLink_ = nullptr;
    bool relayoutPosted_ = false;
};

// The form elements of Box in text order with their controls (nil where an element has none).
std::vector<TFormElement> CollectFormElements(TVekbox &box, std::vector<TVekoggetto *> &objects);

// The mail settings dialog a program offers: a mail submission without a sender address shows it first, modally.
struct FormMailSettings : plat::Service {
    std::function<void()> Ask;
};
FormMailSettings &MailSettings();

// Carries a submission out. DocumentName: the document's file name without folder (mail subject, saved file).
// OnDone hears how a POST or a mail ended; without it a failed mail gives the error box.
void SendFormSubmission(const TFormSubmission &submission, const std::string &documentName,
                        plat::TWorkerDone onDone = {});

// Adds the form controls to the services' control factory.
void InstallFormControls();
