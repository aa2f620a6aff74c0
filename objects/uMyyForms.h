// The form fields and buttons of a page: thin widgets over the form model (uMyyFormModel.h) and its painter, and
// the sending of a submission (browser through the shell, POST and mail through worker threads).
#pragma once

#include "objects/uMyyFormModel.h"
#include "objects/uMyyVisual.h"
#include "platform/WorkerThreads.h"

class QLineEdit;
class QPushButton;

// Sizes of form controls, set by the main window from its own font.
struct TFormMetrics : plat::ServicePart {
    int FormCharWidth = 10, FormControlHeight = 21, FormListItemHeight = 16, FormListWidth = 170, FormComboHeight = 21;
};
TFormMetrics &FormMetrics();

class TMyyEdit : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyEdit(TVekPageModel *owner, QWidget *parent = nullptr);
    QLineEdit *InnerEdit;
    std::string GetFormValue() const override;
    void SetFormValue(const std::string &value) override;
    void LoadObject() override { UpdateView(); }
    void UpdateView() override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;
};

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
    void LoadObject() override { UpdateView(); }
    void UpdateView() override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;
    // Collects the fields of the button's form and sends them, or resets them.
    void SubmitForm();
};

// The form elements of Box in text order with their controls (nil where an element has none).
std::vector<TFormElement> CollectFormElements(TVekbox &box, std::vector<TVekoggetto *> &objects);

// Carries a submission out. DocumentName: the document's file name without folder (mail subject, saved file).
// OnDone hears how a POST or a mail ended; without it a failed mail gives the error box.
void SendFormSubmission(const TFormSubmission &submission, const std::string &documentName,
                        plat::TWorkerDone onDone = {});

// Adds the form controls to the services' control factory.
void InstallFormControls();
