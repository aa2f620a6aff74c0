/*
 * Puts live Qt widgets behind the form fields, buttons and floating frames of a page and carries
 * out what a form submits. UpdateView loads a control from its document object, and both
 * LoadObject and a form reset go through it, so what the user typed lives in the widget only until
 * then. A pressed button has placeInForm collect the elements of its box, lets the model's
 * SubmitForm decide, and then resets the controls or hands the result to SendFormSubmission.
 * InstallFormControls hooks the control classes into the engine, which creates them through that
 * hook.
 */
#include "objects/uMyyForms.h"
#include "platform/HookSlots.h"

#include "document/EngineServices.h"
#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "foundation/DesktopOpen.h"
#include "foundation/OxNetThreads.h"
#include "foundation/Picture.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "foundation/uScreenCursors.h"
#include "objects/uMyyFormPainter.h"
#include "objects/uMyyZoneModel.h"
#include "platform/Prompter.h"
#include "platform/ReplacingFile.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "textbox/uVekboxView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <filesystem>

#include <algorithm>
#include <optional>

namespace {

constexpr const char *CannotOpen = "Cannot access your email client or browser.";

// A size the record gives in characters or rows; Fallback for records that carry none (older ones hold 0 there,
// and a field of no width could neither be seen nor typed into).
int RecordCount(int n, int fallback)
{
    return n > 0 ? n : fallback;
}
// Text areas and lists show form fields and dynamic fields alike, each kind through its own view.
int ShownSize(const TVekoggetto &o)
{
    return o.Kind == inputDin ? vek::DynField(o).Size() : vek::Field(o).Size();
}
int ShownRows(const TVekoggetto &o)
{
    return o.Kind == inputDin ? vek::DynField(o).Rows() : vek::Field(o).Rows();
}
bool ShownMultiple(const TVekoggetto &o)
{
    return o.Kind == inputDin ? vek::DynField(o).Multiple() : vek::Field(o).Multiple();
}
// What HTML gives fields without a size: edits 20 characters, text areas 40 columns and 8 rows, lists 4 rows.
constexpr int EditChars = 20, MemoColumns = 40, MemoRows = 8, ListRows = 4;

QString ShortDescription(TVekoggetto &o)
{
    return CodecOf(o.Set).Decode(ShortHint(o.Description()));
}

// What a field shows and takes is text of its document's code page.
keptText::CodePageSource CodePageOfControl(const TMyyVisual *control)
{
    // The object is looked up at each call, since the constructors hand this over when the control
    // may have none yet. The lambda keeps the bare control pointer and must not be called after
    // the control is gone.
    return [control] { return CodePageOf(control->Obj() ? control->Obj()->Set : nullptr); };
}

TFramePopup InputPopup(const TVekoggetto &o)
{
    return o.Kind == inputDin ? TFramePopup::Din : TFramePopup::Input;
}

// Lines of a text kept in the document (CR LF or LF) as the lines of a memo.
QString StoredText(const std::string &bytes, const plat::TextCodec &codec)
{
    QString text = codec.Decode(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

FormMailSettings &MailSettings()
{
    return plat::services().Get<FormMailSettings>();
}

TFormMetrics &FormMetrics()
{
    return plat::services().Get<TFormMetrics>();
}

void SetFormMetricsFrom(const QWidget &window, const QWidget *oneLine)
{
    constexpr int DesignListWidth = 170, DesignFontHeight = 13;
    const QFont font = window.font();
    const QFontMetrics metrics(font);
    TFormMetrics &m = FormMetrics();
    m.FormCharWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('h')));
    QLineEdit edit;
    edit.setFont(font);
    m.FormControlHeight = m.FormComboHeight = (oneLine ? oneLine->sizeHint() : edit.sizeHint()).height();
    QListWidget list;
    list.setFont(font);
    // sizeHintForRow gives -1 for a list without rows, so one item is added to measure.
    list.addItem(QStringLiteral("h"));
    m.FormListItemHeight = std::max(1, list.sizeHintForRow(0));
    // The width grows with the font but never falls below the design width: a font 26 high gives
    // 170 * 26 / 13 = 340, while one 10 high is taken as 13 and gives 170.
    m.FormListWidth = DesignListWidth * std::max(metrics.height(), DesignFontHeight) / DesignFontHeight;
}

// ---- TMyyEdit

TMyyEdit::TMyyEdit(TVekPageModel *owner, QWidget *parent) : TMyyVisual(owner, parent), InnerEdit(new QLineEdit(this))
{
    FocusSelects = false;
    BorderGroup()->SetSizingMode(0);
    UndoCaption = "Modify edit box";
    HasOwnPopup = true;
    ServeInner(InnerEdit);
    keptText::Watch(InnerEdit, CodePageOfControl(this), "The form field");
}

std::string TMyyEdit::GetFormValue() const
{
    return keptText::Kept(InnerEdit, {});
}
void TMyyEdit::SetFormValue(const std::string &value)
{
    InnerEdit->setText(CodecOf(Obj() ? Obj()->Set : nullptr).Decode(value));
}

void TMyyEdit::UpdateView()
{
    const TVekoggetto *o = Obj();
    if (!o)
        return;
    const TFormMetrics &m = FormMetrics();
    const vek::Field field(*o);
    InnerEdit->setEchoMode(field.Subtype() == vek::FieldType::Password ? QLineEdit::Password : QLineEdit::Normal);
    // A record without a value has to empty the edit, or a form reset would leave what was typed.
    InnerEdit->setText(field.ValueSet() ? CodecOf(o->Set).Decode(field.Value()) : QString());
    // A record size of 0 takes the fallback: with FormCharWidth 6 the edit becomes 6 * 20 = 120
    // wide. The inner edit is placed afterwards, when rect() has the new size.
    resize(m.FormCharWidth * RecordCount(field.Size(), EditChars), m.FormControlHeight);
    InnerEdit->setGeometry(rect());
    InnerEdit->setToolTip(ShortDescription(*Obj()));
}

void TMyyEdit::LoadObject()
{
    UpdateView();
    if (Obj())
        TakeOwnPopup(InputPopup(*Obj()));
}

void TMyyEdit::DblClick()
{
    AskProperties();
    TMyyVisual::DblClick();
}

// ---- text areas

TMyyMemo::TMyyMemo(TVekPageModel *owner, QWidget *parent)
    : TMyyVisual(owner, parent), InnerMemo(new QPlainTextEdit(this))
{
    FocusSelects = false;
    BorderGroup()->SetSizingMode(0);
    HasOwnPopup = true;
    UndoCaption = "Modify text box";
    ServeInner(InnerMemo);
    keptText::Watch(InnerMemo, CodePageOfControl(this), "The form field");
}

// Lines end in CR LF, as a browser sends the lines of a text area.
std::string TMyyMemo::GetFormValue() const
{
    std::string lines = keptText::Kept(InnerMemo, {});
    std::string value;
    // Turns each LF into CR LF, so "a\nb" becomes "a\r\nb". It counts on the kept text holding
    // bare LFs, as StoredText gives them to the memo.
    for (const char c : lines)
        value += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return value;
}
void TMyyMemo::SetFormValue(const std::string &value)
{
    InnerMemo->setPlainText(StoredText(value, CodecOf(Obj() ? Obj()->Set : nullptr)));
}

void TMyyMemo::UpdateView()
{
    TVekoggetto *o = Obj();
    if (!o)
        return;
    const TFormMetrics &m = FormMetrics();
    // Size counts columns and Rows counts lines, each with its own fallback. With items 16 high, a
    // record without rows gets 8 * 16 + 4 = 132 pixels.
    resize(m.FormCharWidth * RecordCount(ShownSize(*o), MemoColumns),
           m.FormListItemHeight * RecordCount(ShownRows(*o), MemoRows) + 4);
    // Only a field kept in the document has a text to load; for a dynamic field the memo is left
    // as it is.
    if (o->Kind == inputStat && parentWidget())
        InnerMemo->setPlainText(vek::Field(*o).ValueSet() ? StoredText(o->PrimaryBytes(), CodecOf(o->Set)) : QString());
    InnerMemo->setGeometry(rect());
    InnerMemo->setToolTip(ShortDescription(*o));
}

void TMyyMemo::LoadObject()
{
    UpdateView();
    InnerMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InnerMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InnerMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (Obj())
        TakeOwnPopup(InputPopup(*Obj()));
}

void TMyyMemo::PaintObject(QPainter &painter, const QRect &bounds) const
{
    PaintTextArea(painter, bounds, InnerMemo->toPlainText());
}

void TMyyMemo::DblClick()
{
    AskProperties();
    TMyyVisual::DblClick();
}

// ---- lists

void FillFromItems(const std::string *stream, TMyyVisual &control)
{
    // The control has to stand at least two widgets deep. Before that nothing is filled, and a
    // later UpdateView has to do it.
    if (!stream || !control.parentWidget() || !control.parentWidget()->parentWidget())
        return;
    const std::vector<TFormItem> items = ParseFormItems(*stream);
    const int selected = LastSelectedItem(items);
    const plat::TextCodec codec = CodecOf(control.Obj() ? control.Obj()->Set : nullptr);
    if (auto *list = qobject_cast<TMyyListBox *>(&control)) {
        QListWidget *inner = list->InnerList;
        inner->setUpdatesEnabled(false);
        inner->clear();
        for (const TFormItem &item : items)
            inner->addItem(codec.Decode(item.caption));
        // The flags are read by selection mode, so the mode has to be set before this call. A
        // multiple list selects every flagged row, a single one only the last flagged row.
        if (inner->selectionMode() == QAbstractItemView::MultiSelection) {
            for (int i = 0; i < inner->count(); ++i)
                inner->item(i)->setSelected(items[static_cast<std::size_t>(i)].selected);
        } else if (selected >= 0) {
            inner->setCurrentRow(selected);
        } else {
            inner->setCurrentRow(-1);
            inner->clearSelection();
        }
        inner->setUpdatesEnabled(true);
    } else if (auto *combo = qobject_cast<TMyyComboBox *>(&control)) {
        QComboBox *inner = combo->InnerCombo;
        inner->clear();
        for (const TFormItem &item : items)
            inner->addItem(codec.Decode(item.caption));
        // A drop-down list shows an item as soon as it has one: -1 for no flag becomes 0, and only
        // an empty list stays at -1.
        inner->setCurrentIndex(items.empty() ? -1 : std::max(selected, 0));
    }
}

namespace {

// The item stream of a list kept by the document; nil for server-side lists and lists without items.
std::optional<std::string> ItemStream(TVekoggetto &o)
{
    if (o.Kind != inputStat || !o.HasPrimary())
        return std::nullopt;
    return o.PrimaryBytes();
}

} // namespace

TMyyListBox::TMyyListBox(TVekPageModel *owner, QWidget *parent)
    : TMyyVisual(owner, parent), InnerList(new QListWidget(this))
{
    FocusSelects = false;
    BorderGroup()->SetSizingMode(0);
    UndoCaption = "Modify list";
    ServeInner(InnerList);
}

std::string TMyyListBox::GetFormValue() const
{
    if (!Obj() || InnerList->selectionMode() == QAbstractItemView::MultiSelection)
        return {};
    const QList<QListWidgetItem *> selected = InnerList->selectedItems();
    if (selected.isEmpty())
        return {};
    const std::optional<std::string> stream = ItemStream(*Obj());
    // FillFromItems made row n from group n of this same stream, so the row number leads to the
    // value line, not to the caption on show. Sorting or filtering the rows would break that link.
    return stream ? FormItemValue(*stream, InnerList->row(selected.front())) : std::string();
}

void TMyyListBox::UpdateView()
{
    TVekoggetto *o = Obj();
    if (!o)
        return;
    const TFormMetrics &m = FormMetrics();
    // For a list the record's size counts rows, not characters: 0 takes 4 rows, which with items
    // 16 high gives 4 * 16 + 4 = 68.
    resize(m.FormListWidth, m.FormListItemHeight * RecordCount(ShownSize(*o), ListRows) + 4);
    // Comes before the fill below, because FillFromItems chooses the rows to select by this mode.
    InnerList->setSelectionMode(ShownMultiple(*o) ? QAbstractItemView::MultiSelection
                                                  : QAbstractItemView::SingleSelection);
    if (const std::optional<std::string> stream = ItemStream(*o))
        FillFromItems(&*stream, *this);
    InnerList->setGeometry(rect());
    InnerList->setToolTip(ShortDescription(*o));
}

void TMyyListBox::LoadObject()
{
    UpdateView();
    if (Obj())
        TakeOwnPopup(InputPopup(*Obj()));
}

void TMyyListBox::PaintObject(QPainter &painter, const QRect &bounds) const
{
    std::vector<std::pair<QString, bool>> rows;
    for (int i = 0; i < InnerList->count(); ++i)
        rows.emplace_back(InnerList->item(i)->text(), InnerList->item(i)->isSelected());
    PaintListField(painter, bounds, rows, FormMetrics().FormListItemHeight);
}

void TMyyListBox::DblClick()
{
    AskProperties();
}

TMyyComboBox::TMyyComboBox(TVekPageModel *owner, QWidget *parent)
    : TMyyVisual(owner, parent), InnerCombo(new QComboBox(this))
{
    FocusSelects = false;
    BorderGroup()->SetSizingMode(0);
    UndoCaption = "Modify combo list";
    ServeInner(InnerCombo);
}

std::string TMyyComboBox::GetFormValue() const
{
    if (!Obj() || InnerCombo->currentIndex() < 0)
        return {};
    const std::optional<std::string> stream = ItemStream(*Obj());
    return stream ? FormItemValue(*stream, InnerCombo->currentIndex()) : std::string();
}

std::string TMyyComboBox::GetDisplayText() const
{
    // An item's caption, read from the document's bytes: the code page holds it.
    return CodecOf(Obj() ? Obj()->Set : nullptr).Encode(InnerCombo->currentText()).bytes;
}

void TMyyComboBox::UpdateView()
{
    TVekoggetto *o = Obj();
    if (!o)
        return;
    const TFormMetrics &m = FormMetrics();
    const int chars = o->Kind == inputStat ? vek::Field(*o).Size() : 0;
    // Only a field kept in the document with a size of its own is measured in characters; any
    // other takes the common list width.
    const int width = o->Kind == inputStat && chars > 0 ? m.FormCharWidth * chars : m.FormListWidth;
    resize(width, m.FormComboHeight);
    if (const std::optional<std::string> stream = ItemStream(*o))
        FillFromItems(&*stream, *this);
    InnerCombo->setGeometry(rect());
    InnerCombo->setToolTip(ShortDescription(*o));
}

void TMyyComboBox::LoadObject()
{
    UpdateView();
    if (Obj())
        TakeOwnPopup(InputPopup(*Obj()));
}

void TMyyComboBox::PaintObject(QPainter &painter, const QRect &bounds) const
{
    PaintComboField(painter, bounds, InnerCombo->currentText());
}

void TMyyComboBox::DblClick()
{
    AskProperties();
}

void TMyyEdit::PaintObject(QPainter &painter, const QRect &bounds) const
{
    PaintEditField(painter, bounds, InnerEdit->text(), InnerEdit->echoMode() == QLineEdit::Password);
}

// ---- check boxes and radio buttons

TMyyCheckedControl::TMyyCheckedControl(TVekPageModel *owner, QWidget *parent) : TMyyVisual(owner, parent)
{
    BorderGroup()->SetSizingMode(0);
    UndoCaption = "Modify box";
}

void TMyyCheckedControl::SetChecked(bool value)
{
    checked_ = value;
    update();
}

std::string TMyyCheckedControl::GetFormValue() const
{
    // An empty string stands for unchecked: the model's SubmitForm leaves out a box whose value is
    // empty.
    return checked_ && Obj() ? vek::Field(*Obj()).Value() : std::string();
}

void TMyyCheckedControl::SetFormValue(const std::string &value)
{
    SetChecked(QString::fromLatin1(value.c_str()).toLower() == "checked");
}

void TMyyCheckedControl::LoadObject()
{
    UpdateView();
    resize(13, 13);
    TakeOwnPopup(TFramePopup::Input);
}

void TMyyCheckedControl::UpdateView()
{
    if (!Obj())
        return;
    SetChecked(vek::Field(*Obj()).Checked());
    setToolTip(ShortDescription(*Obj()));
}

void TMyyCheckedControl::DblClick()
{
    AskProperties();
    TMyyVisual::DblClick();
}

void TMyyCheckedControl::PaintObject(QPainter &painter, const QRect &bounds) const
{
    painter.save();
    painter.translate(bounds.topLeft());
    // Half the font's height places the box as if a caption stood beside it, though none is passed
    // here. The translation above lets PaintCheckedControl work from (0, 0).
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
    // Letting go outside the control cancels the click; Pressed is cleared either way, so the box
    // does not stay drawn as held down.
    if (p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height())
        Clicked();
    update();
    TMyyVisual::mouseReleaseEvent(event);
}

namespace {

// The form elements of the box a control stands in, their objects and the control's place among them.
struct PlaceInForm {
    // Elements and objects run in step: one index names an element and its object, and this holds
    // for the indexes the model returns too.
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
    // A click on a checked radio button changes nothing; it loses its check when another of its
    // group is chosen.
    if (Checked())
        return;
    SetChecked(true);
    // The button is checked before its form is looked up, so it still reacts where it has no box
    // or is not among the box's elements.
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
    BorderGroup()->SetSizingMode(0);
    HasOwnPopup = true;
    UndoCaption = "Modify button";
    // Stays hidden until UpdateView finds that the button has no picture; a picture button paints
    // itself and keeps the inner one hidden.
    InnerButton->hide();
    ServeInner(InnerButton);
    connect(InnerButton, &QPushButton::clicked, this, &TMyyButton::SubmitForm);
}

bool TMyyButton::HasPicture() const
{
    // Only the low 24 bits count, and all of them set means no picture: 0xFF000012 has one,
    // 0x00FFFFFF has none.
    return Obj() && (vek::Button(*Obj()).Picture() & 0xFFFFFF) != 0xFFFFFF;
}

void TMyyButton::LoadObject()
{
    UpdateView();
    TakeOwnPopup(TFramePopup::Button);
}

void TMyyButton::UpdateView()
{
    TVekoggetto *o = Obj();
    if (!o)
        return;
    const std::string caption = vek::Button(*o).Caption();
    const bool linked = vek::Button(*o).Target() != NoObject;
    const QString hint = linked || !IsReadOnly() ? ShortDescription(*o) : QString();
    if (!HasPicture()) {
        const TFormMetrics &m = FormMetrics();
        picture_.reset();
        // Room for two more characters is added, and 70 is the least width: with FormCharWidth 6,
        // a caption of 6 bytes gives 48 and so 70, one of 20 bytes gives 132.
        resize(std::max(70, m.FormCharWidth * static_cast<int>(caption.size() + 2)), m.FormControlHeight);
        BorderGroup()->SetSizingMode(0);
        InnerButton->setGeometry(rect());
        InnerButton->setText(CodecOf(o->Set).Decode(caption));
        InnerButton->setToolTip(hint);
        setToolTip(QString());
        InnerButton->show();
        // While the page is edited the button is picked and dragged like any object: the inner one lets the
        // mouse through.
        InnerButton->setAttribute(Qt::WA_TransparentForMouseEvents, !IsReadOnly() && !IsLocked());
        unsetCursor();
    } else {
        // This call fetches picture_ and takes the shown size from the record; the argument is
        // only passed on to the base class.
        UpdateSize(0);
        BorderGroup()->SetSizingMode(2);
        InnerButton->hide();
        setToolTip(hint);
        setCursor(ScreenCursor(crs::HandPoint));
    }
    // Stands after both branches, because the caption branch has just unset the cursor.
    if (linked)
        setCursor(ScreenCursor(crs::HandPoint));
}

void TMyyButton::UpdateSize(int width)
{
    TMyyVisual::UpdateSize(width);
    TVekoggetto *o = Obj();
    if (!o || !HasPicture())
        return;
    TVekoggetto *pictureObject = o->ImageObject();
    picture_ = pictureObject ? ObjectPicture(*pictureObject) : nullptr;
    int w = pictureObject ? vek::Picture(*pictureObject).Width() : 0;
    int h = pictureObject ? vek::Picture(*pictureObject).Height() : 0;
    if ((w <= 0 || h <= 0) && picture_ && !picture_->Empty())
        w = picture_->Width(), h = picture_->Height();
    const vek::ButtonEdit button(*o);
    // A changed natural size is taken as a new picture, and the shown size starts afresh from it.
    // While the natural size matches, a size the user gave stays: 100 by 40 shown as 50 by 20 is
    // kept, but a picture of 200 by 80 in its place shows at 200 by 80. Note that this writes to
    // the document's record in the middle of a view update.
    if (w > 0 && h > 0 && (button.NaturalWidth() != w || button.NaturalHeight() != h)) {
        button.SetNaturalWidth(w);
        button.SetNaturalHeight(h);
        button.SetShownWidth(w);
        button.SetShownHeight(h);
    }
    resize(std::max(button.ShownWidth(), 1), std::max(button.ShownHeight(), 1));
}

bool TMyyButton::IsOpaque() const
{
    if (!Obj())
        return false;
    // A caption button covers its whole rectangle. One with a picture is as opaque as that
    // picture, and not opaque when the picture object is missing.
    if (!HasPicture())
        return true;
    TVekoggetto *pictureObject = Obj()->ImageObject();
    return pictureObject && IsOpaqueObject(*pictureObject);
}

void TMyyButton::PaintObject(QPainter &painter, const QRect &bounds) const
{
    if (!HasPicture()) {
        PaintPushButton(painter, bounds, InnerButton->text());
        return;
    }
    if (picture_ && !picture_->Empty())
        PaintPicture(painter, *picture_, bounds);
}

void TMyyButton::DblClick()
{
    AskProperties();
    TMyyVisual::DblClick();
}

void TMyyButton::StoreResizedSize()
{
    if (!Obj())
        return;
    // Only the shown size is stored. The natural size stays, so the next UpdateSize finds it
    // matching and keeps what is stored here.
    vek::ButtonEdit(*Obj()).SetShownWidth(std::min(width(), 32767));
    vek::ButtonEdit(*Obj()).SetShownHeight(std::min(height(), 32767));
}

void TMyyButton::FollowLink()
{
    if (!parentWidget() || !Obj())
        return;
    // Target is an object id that has to be looked up in the text of this page. If the text, the
    // object or the frame set is missing, the click leads nowhere.
    TVektesto *text = GetControlPageText(this);
    TVekoggetto *link = text ? text->ObjectById(vek::Button(*Obj()).Target()) : nullptr;
    if (TVekFrameSetLink *fs = GetFrameSet(); link && fs)
        fs->FollowLink(this, link);
}

void TMyyButton::SetReadOnly(bool value)
{
    TMyyVisual::SetReadOnly(value);
    // The hint and whether the inner button lets the mouse through depend on the read-only state,
    // so both are worked out again after the base class has taken it.
    UpdateView();
}

void TMyyButton::SubmitForm()
{
    // A link and a form do not exclude each other: the link is followed first, and the form is
    // still looked up and submitted after it.
    if (IsReadOnly() || IsLocked())
        FollowLink();
    const std::optional<PlaceInForm> form = placeInForm(*this);
    if (!form)
        return;
    const TFormSubmission s = ::SubmitForm(form->elements, form->index, IsReadOnly());
    if (s.send == TFormSubmission::Send::Reset) {
        // The model's indexes fit the objects because CollectFormElements fills both vectors in
        // step. UpdateView then loads each control from its record, which holds the initial value.
        for (std::size_t i : s.reset)
            if (auto *control = qobject_cast<TMyyVisual *>(form->objects[i]->Control()))
                control->UpdateView();
        return;
    }
    const TVekset *set = Obj()->Set;
    // Only the file's name goes along, without its folder; an object without a set gives an empty
    // name.
    SendFormSubmission(s, set ? std::filesystem::path(set->VekFileName()).filename().string() : std::string());
}

// ---- floating frames

TMyyFloating::TMyyFloating(TVekPageModel *owner, QWidget *parent) : TMyyVisual(owner, parent)
{
    FocusSelects = false;
    BorderGroup()->SetSizingMode(2);
    UndoCaption = "Modify independent frame";
}

TMyyFloating::~TMyyFloating()
{
    if (TVekPageModel *page = OwnerPage(); page && inner_)
        page->RemoveFrameSet(inner_);
}

TVekNestedFrameSet *TMyyFloating::InnerFrameSet() const
{
    // innerLink_ is a second, bare pointer to the frame set that inner_ stands for, so it is given
    // out only while inner_ is set.
    return inner_ ? innerLink_ : nullptr;
}

bool TMyyFloating::Percent() const
{
    return Obj() && vek::Field(*Obj()).FloatingPercent();
}

void TMyyFloating::LoadObject()
{
    TakeOwnPopup(TFramePopup::Floating);
    // Loading again must not make a second frame set, so an existing one is kept.
    if (!inner_)
        if (TVekFrameSetLink *fs = GetFrameSet())
            if ((innerLink_ = fs->CreateNestedFrameSet(this))) {
                inner_ = innerLink_->FrameSetObject();
                if (auto *w = qobject_cast<QWidget *>(inner_.data())) {
                    w->setGeometry(rect());
                    w->setFocusPolicy(Qt::TabFocus);
                }
                if (TVekPageModel *page = OwnerPage())
                    page->AddFrameSet(inner_);
            }
    // Lets eventFilter see the page view's resizes. Loading again does no harm: Qt moves a filter
    // that is already installed and does not call it twice.
    if (TVekPageModel *page = OwnerPage(); page && page->PageObject())
        page->PageObject()->installEventFilter(this);
    UpdateView();
}

void TMyyFloating::UpdateView()
{
    TVekoggetto *o = Obj();
    if (!o)
        return;
    const vek::Field field(*o);
    // A size in percent is left to UpdateSize, because it depends on the place the frame gets.
    if (!Percent())
        resize(std::max(field.FloatingWidth(), 1), std::max(field.FloatingHeight(), 1));
    if (TVekNestedFrameSet *inner = InnerFrameSet()) {
        inner->SetAutoJump(field.FloatingAutoJump());
        inner->SetShowNested(field.FloatingShowNested());
        inner->SetFloatingName(field.Name());
        // ShowPage comes last, so that the jump and nesting settings and the name are set before a
        // page opens. Without a parent no page is shown.
        if (parentWidget())
            inner->ShowPage(field.FloatingPage());
    }
}

// Uses the object unchecked, so Percent() has to be asked first: it is false without an object.
// The callers below keep to this.
QSize TMyyFloating::PercentSize() const
{
    const vek::Field field(*Obj());
    return PercentOfPlace(field.FloatingWidth(), field.FloatingHeight());
}

void TMyyFloating::UpdateSize(int width)
{
    TMyyVisual::UpdateSize(width);
    if (!Percent() || !parentWidget())
        return;
    resize(PercentSize());
}

void TMyyFloating::PlacedByBox()
{
    // Its place is sure only once the box holds the frame (a table's cell, a page view that got its height after
    // the layout): a frame of another size then has its line laid out again.
    if (Percent() && ParentBox() && PercentSize() != size())
        FollowPlace();
}

bool TMyyFloating::eventFilter(QObject *watched, QEvent *event)
{
    // A page view that only grows or shrinks in height lays nothing out again, yet the frame's height follows it.
    if (event->type() == QEvent::Resize && OwnerPage() && watched == OwnerPage()->PageObject() && Percent())
        FollowPlace();
    return TMyyVisual::eventFilter(watched, event);
}

void TMyyFloating::FollowPlace()
{
    // Once the layout or the resize in course is over: the line is not laid out again inside its own layout.
    if (relayoutPosted_)
        return;
    // One posted call serves a whole burst of resizes: further requests return above until it has
    // run.
    relayoutPosted_ = true;
    // With the frame as context object, Qt drops the waiting call if the frame is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that a request raised by the new layout can post again. The size
            // is then compared afresh, since the frame or its box may have changed while the call
            // waited; once the size fits, no line is laid out and the cycle ends.
            relayoutPosted_ = false;
            if (Percent() && ParentBox() && PercentSize() != size())
                RelayoutLineOf(*this);
        },
        Qt::QueuedConnection);
}

void TMyyFloating::StoreResizedSize()
{
    TVekoggetto *o = Obj();
    if (!o)
        return;
    // The record holds percents or pixels, as its own flag says, so a size dragged in pixels is
    // turned back into percents first. The lower limit of 1 keeps the frame from vanishing.
    const QSize stored = Percent() ? PlaceToPercent(size()) : size();
    vek::FieldEdit(*o).SetFloatingWidth(std::clamp(stored.width(), 1, 32767));
    vek::FieldEdit(*o).SetFloatingHeight(std::clamp(stored.height(), 1, 32767));
}

void TMyyFloating::PaintObject(QPainter &painter, const QRect &bounds) const
{
    painter.save();
    painter.fillRect(bounds, Qt::white);
    painter.setPen(Qt::gray);
    painter.drawRect(bounds.adjusted(0, 0, -1, -1));
    painter.restore();
}

void TMyyFloating::resizeEvent(QResizeEvent *event)
{
    TMyyVisual::resizeEvent(event);
    if (auto *w = qobject_cast<QWidget *>(inner_.data()))
        w->setGeometry(rect());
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
            // The form start's name goes into value, which is where the model looks for the
            // action.
            e.value = vek::FormStart(*o).Name();
            break;
        case inputStat:
            // Without a control there is nothing to ask for a value; the element stays of kind
            // Other and is not submitted.
            if (!control)
                break;
            e.kind = TFormElement::Kind::Field;
            e.name = vek::Field(*o).Name();
            e.value = vek::Field(*o).Subtype() == vek::FieldType::Hidden ? vek::Field(*o).Value()
                                                                         : control->GetFormValue();
            break;
        // Dynamic fields go in without name or value; the model's SubmitForm takes only the kind
        // Field and passes them over.
        case inputDin: e.kind = TFormElement::Kind::DynField; break;
        case bottoneCGI:
            e.kind = TFormElement::Kind::Button;
            e.name = vek::Button(*o).Label();
            e.value = vek::Button(*o).Caption();
            break;
        default: break;
        }
        // Each listed object gets an entry in both vectors, even one of kind Other, so that an
        // index into one fits the other.
        elements.push_back(std::move(e));
        objects.push_back(o);
    }
    return elements;
}

// OnDone goes along with Post and Mail, which are started here and end later; the other branches
// return without calling it.
void SendFormSubmission(const TFormSubmission &s, const std::string &documentName, plat::TWorkerDone onDone)
{
    using Send = TFormSubmission::Send;
    switch (s.send) {
    case Send::Nothing:
    case Send::Reset: return;
    case Send::Shell:
        if (OpenAddressOnDesktop(s.address) == TDesktopOpen::Failed)
            ShowErrorBox(CannotOpen);
        return;
    case Send::Post: TOxWebThread::Start(s.address, std::move(onDone), s.text); return;
    case Send::Mail:
        // A missing sender address is asked for before the mail starts. The options are read again
        // below, so whatever Ask has stored by then is used at once.
        if (ReadOption("email1").empty()) {
            if (const auto &ask = MailSettings().Ask)
                ask();
            else
                plat::ReportEmptyHook("FormMailSettings::Ask");
        }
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
            // The text goes out as bytes, without conversion. A hex escape takes in every hex
            // digit that follows, so the dash after \xA7 is what ends it; a digit or a letter from
            // a to f in its place would change the byte.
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
    // The capture copies the handler in place before the assignment replaces it, so handlers form
    // a chain: classes not listed below go to the earlier one, or give null when there was none.
    engine.Controls = [previous = engine.Controls](ControlClass cls, TVekoggetto &object,
                                                   TVekPageModel &page) -> QObject * {
        // Null when the page object is no widget, and the controls then have no parent. With one,
        // Qt deletes them together with the page view.
        auto *parent = qobject_cast<QWidget *>(page.PageObject());
        switch (cls) {
        case ControlClass::TMyyEdit: return new TMyyEdit(&page, parent);
        case ControlClass::TMyyCheckBox: return new TMyyCheckBox(&page, parent);
        case ControlClass::TMyyRadioButton: return new TMyyRadioButton(&page, parent);
        case ControlClass::TMyyButton: return new TMyyButton(&page, parent);
        case ControlClass::TMyyMemo: return new TMyyMemo(&page, parent);
        case ControlClass::TMyyListBox: return new TMyyListBox(&page, parent);
        case ControlClass::TMyyComboBox: return new TMyyComboBox(&page, parent);
        case ControlClass::TMyyFloating: return new TMyyFloating(&page, parent);
        default: return previous ? previous(cls, object, page) : nullptr;
        }
    };
}
