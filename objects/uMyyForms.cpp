#include "objects/uMyyForms.h"

#include "document/EngineServices.h"
#include "document/VekKinds.h"
#include "document/VekRecords.h"
#include "document/uVekogge.h"
#include "foundation/OxNetThreads.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "objects/uMyyFormPainter.h"
#include "platform/Prompter.h"
#include "platform/ReplacingFile.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "textbox/uVekboxView.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

constexpr const char *CannotOpen = "Cannot access your email client or browser.";

std::string FieldName(const TVekoggetto &o)
{
    return o.Record.str(rec::field::Name, rec::field::NameLen);
}
std::string FieldValue(const TVekoggetto &o)
{
    return o.Record.str(rec::field::Value, rec::field::ValueLen);
}
// The flag that asks a field to show its initial value, and a box or radio button to start checked.
bool ValueFlag(const TVekoggetto &o)
{
    return o.Record.u8(rec::field::ValueSet) == 1;
}
// The size of an edit in characters has no place of its own in the record yet; the width HTML gives an edit.
constexpr int EditChars = 20;

} // namespace

TFormMetrics &FormMetrics()
{
    return plat::services().Part<TFormMetrics>();
}

// ---- TMyyEdit

TMyyEdit::TMyyEdit(TVekPageModel *owner, QWidget *parent) : TMyyVisual(owner, parent), InnerEdit(new QLineEdit(this))
{
    FocusSelects = false;
    UndoCaption = "Modify edit box";
    HasOwnPopup = true;
}

std::string TMyyEdit::GetFormValue() const
{
    return plat::fromQString(InnerEdit->text());
}
void TMyyEdit::SetFormValue(const std::string &value)
{
    InnerEdit->setText(plat::toQString(value));
}

void TMyyEdit::UpdateView()
{
    const TVekoggetto *o = Obj();
    if (!o)
        return;
    const TFormMetrics &m = FormMetrics();
    InnerEdit->setEchoMode(o->Subtype() == rec::field::Password ? QLineEdit::Password : QLineEdit::Normal);
    InnerEdit->setText(ValueFlag(*o) ? plat::toQString(FieldValue(*o)) : QString());
    resize(m.FormCharWidth * EditChars, m.FormControlHeight);
    InnerEdit->setGeometry(rect());
}

void TMyyEdit::PaintObject(QPainter &painter, const QRect &bounds) const
{
    PaintEditField(painter, bounds, InnerEdit->text(), InnerEdit->echoMode() == QLineEdit::Password);
}

// ---- check boxes and radio buttons

TMyyCheckedControl::TMyyCheckedControl(TVekPageModel *owner, QWidget *parent) : TMyyVisual(owner, parent)
{
    UndoCaption = "Modify box";
}

void TMyyCheckedControl::SetChecked(bool value)
{
    checked_ = value;
    update();
}

std::string TMyyCheckedControl::GetFormValue() const
{
    return checked_ && Obj() ? FieldValue(*Obj()) : std::string();
}

void TMyyCheckedControl::SetFormValue(const std::string &value)
{
    SetChecked(QString::fromLatin1(value.c_str()).toLower() == "checked");
}

void TMyyCheckedControl::LoadObject()
{
    UpdateView();
    resize(13, 13);
    HasOwnPopup = true;
}

void TMyyCheckedControl::UpdateView()
{
    if (Obj())
        SetChecked(ValueFlag(*Obj()));
}

void TMyyCheckedControl::PaintObject(QPainter &painter, const QRect &bounds) const
{
    painter.save();
    painter.translate(bounds.topLeft());
    PaintCheckedControl(painter, IsRadio(), checked_, Pressed, std::abs(painter.fontMetrics().height()) / 2, {});
    painter.restore();
}

void TMyyCheckedControl::mousePressEvent(QMouseEvent *event)
{
    TMyyVisual::mousePressEvent(event);
    Pressed = true;
    update();
}

void TMyyCheckedControl::mouseReleaseEvent(QMouseEvent *event)
{
    Pressed = false;
    const QPoint p = event->position().toPoint();
    if (p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height())
        Clicked();
    update();
    TMyyVisual::mouseReleaseEvent(event);
}

namespace {

// The form elements of the box a control stands in, their objects and the control's place among them.
struct PlaceInForm {
    std::vector<TFormElement> elements;
    std::vector<TVekoggetto *> objects;
    std::size_t index = 0;
};

std::optional<PlaceInForm> placeInForm(TMyyVisual &control)
{
    TVekbox *box = control.ParentBox();
    if (!box || !control.Obj())
        return std::nullopt;
    PlaceInForm form;
    form.elements = CollectFormElements(*box, form.objects);
    const auto self = std::find(form.objects.begin(), form.objects.end(), control.Obj());
    if (self == form.objects.end())
        return std::nullopt;
    form.index = static_cast<std::size_t>(self - form.objects.begin());
    return form;
}

} // namespace

// Checking a radio button unchecks the others of its group (same name, same form): two checked radios of one
// group would submit both values.
void TMyyRadioButton::Clicked()
{
    if (Checked())
        return;
    SetChecked(true);
    const std::optional<PlaceInForm> form = placeInForm(*this);
    if (!form)
        return;
    for (std::size_t i : RadioGroupSiblings(form->elements, form->index))
        if (auto *radio = qobject_cast<TMyyRadioButton *>(form->objects[i]->Control()))
            radio->SetChecked(false);
}

// ---- buttons

TMyyButton::TMyyButton(TVekPageModel *owner, QWidget *parent)
    : TMyyVisual(owner, parent), InnerButton(new QPushButton(this))
{
    FocusSelects = false;
    HasOwnPopup = true;
    UndoCaption = "Modify button";
    InnerButton->hide();
    connect(InnerButton, &QPushButton::clicked, this, &TMyyButton::SubmitForm);
}

void TMyyButton::UpdateView()
{
    const TVekoggetto *o = Obj();
    if (!o)
        return;
    const TFormMetrics &m = FormMetrics();
    const std::string caption = o->Record.str(rec::button::Label, rec::button::LabelLen);
    resize(std::max(70, m.FormCharWidth * static_cast<int>(caption.size() + 2)), m.FormControlHeight);
    InnerButton->setGeometry(rect());
    InnerButton->setText(plat::toQString(caption));
    InnerButton->show();
}

void TMyyButton::PaintObject(QPainter &painter, const QRect &bounds) const
{
    PaintPushButton(painter, bounds, InnerButton->text());
}

void TMyyButton::SubmitForm()
{
    const std::optional<PlaceInForm> form = placeInForm(*this);
    if (!form)
        return;
    const TFormSubmission s = ::SubmitForm(form->elements, form->index, IsReadOnly());
    if (s.send == TFormSubmission::Send::Reset) {
        for (std::size_t i : s.reset)
            if (auto *control = qobject_cast<TMyyVisual *>(form->objects[i]->Control()))
                control->UpdateView();
        return;
    }
    SendFormSubmission(s, {});
}

std::vector<TFormElement> CollectFormElements(TVekbox &box, std::vector<TVekoggetto *> &objects)
{
    std::vector<std::pair<std::string, TVekoggetto *>> list;
    box.Model().CollectFormElements(list);
    std::vector<TFormElement> elements;
    objects.clear();
    for (const auto &[name, o] : list) {
        TFormElement e;
        const auto *control = qobject_cast<TMyyVisual *>(o->Control());
        e.subtype = o->Subtype();
        switch (o->Kind) {
        case inizioForm:
            e.kind = TFormElement::Kind::FormStart;
            e.value = o->Record.str(rec::formstart::Name, rec::formstart::NameLen);
            break;
        case inputStat:
            if (!control)
                break;
            e.kind = TFormElement::Kind::Field;
            e.name = FieldName(*o);
            e.value = o->Subtype() == rec::field::Hidden ? FieldValue(*o) : control->GetFormValue();
            break;
        case inputDin: e.kind = TFormElement::Kind::DynField; break;
        case bottoneCGI:
            e.kind = TFormElement::Kind::Button;
            // A button's one text is its label, the caption it shows; buttons send no value of their own.
            e.name = e.value = o->Record.str(rec::button::Label, rec::button::LabelLen);
            break;
        default: break;
        }
        elements.push_back(std::move(e));
        objects.push_back(o);
    }
    return elements;
}

void SendFormSubmission(const TFormSubmission &s, const std::string &documentName, plat::TWorkerDone onDone)
{
    using Send = TFormSubmission::Send;
    switch (s.send) {
    case Send::Nothing:
    case Send::Reset: return;
    case Send::Shell:
        if (!plat::ShellOpen(s.address))
            ShowErrorBox(CannotOpen);
        return;
    case Send::Post: TOxWebThread::Start(s.address, std::move(onDone), s.text); return;
    case Send::Mail:
        if (!onDone)
            onDone = [](bool ok) {
                if (!ok)
                    ShowErrorBox(CannotOpen);
            };
        TOxMailThread::Start(ReadOption("email1"), s.address, ReadOption("smtp1"), "Email from: (" + documentName + ")",
                             s.text, std::move(onDone));
        return;
    case Send::Save: {
        plat::FileRequest request;
        request.kind = plat::FileRequest::Kind::Save;
        request.title = s.address;
        request.defaultExt = "txt";
        const std::vector<std::string> files = plat::prompter().files(request);
        if (files.empty())
            return;
        try {
            plat::ReplacingFile out(files.front());
            const std::string text = "Form from: (" + documentName + ")\r\n--\xA7\xA7--\r\n" + s.text + "\r\n";
            out.stream().writeBuffer(text.data(), text.size());
            out.commit();
        } catch (const plat::ReplaceError &e) {
            ShowErrorBox(e.what());
        }
        return;
    }
    }
}

void InstallFormControls()
{
    EngineServices &engine = Engine();
    engine.Controls = [previous = engine.Controls](ControlClass cls, TVekoggetto &object,
                                                   TVekPageModel &page) -> QObject * {
        auto *parent = qobject_cast<QWidget *>(page.PageObject());
        switch (cls) {
        case ControlClass::TMyyEdit: return new TMyyEdit(&page, parent);
        case ControlClass::TMyyCheckBox: return new TMyyCheckBox(&page, parent);
        case ControlClass::TMyyRadioButton: return new TMyyRadioButton(&page, parent);
        case ControlClass::TMyyButton: return new TMyyButton(&page, parent);
        default: return previous ? previous(cls, object, page) : nullptr;
        }
    };
}
