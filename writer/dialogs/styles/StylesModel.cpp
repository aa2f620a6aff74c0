/*
 * Edits a paragraph style through a working copy and writes it to the document only when another
 * style is chosen or OK is given. Show has to come first: it fills the copy for the mode and
 * settles StyleToEdit, the style the copy will be stored into, where null makes Ok create one. The
 * setters change the copy and raise WorkingChanged, which ChooseStyle consults before storing. A
 * registered style gets its undo entry before it is overwritten. Styles from another document come
 * in through ImportStyle, which converts the name between code pages.
 */
#include "writer/dialogs/styles/StylesModel.h"

#include "document/VekObjects.h"
#include "document/uVekundo.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "write/StyleTableEditor.h"

#include <algorithm>

namespace styles {

// The snapshot is complete before the target is emptied, so copying an object onto itself loses
// nothing. Emptying it first keeps old properties from remaining beside the loaded ones.
void CopyStyle(const TVekoggetto &from, TVekoggetto &to)
{
    plat::MemoryStream snapshot;
    from.SaveToStream(snapshot);
    snapshot.setPosition(0);
    to.ClearPrimary();
    to.ClearSecondary();
    to.LoadFromStream(snapshot);
}

namespace {

// A name of the book From's in the code page of To.
plat::CodePageText convertedName(const std::string &name, TVekset *from, TVekset &to)
{
    // The same byte can stand for different letters in two code pages, so the name passes through
    // Unicode instead of being copied as bytes.
    return CodecOf(&to).Encode(CodecOf(from).Decode(name));
}

} // namespace

plat::CodePageText ImportedStyleName(TVekoggetto &style, TVekset &document)
{
    return convertedName(style.DisplayName(), style.Set, document);
}

TVekoggetto *ImportStyle(const TVekoggetto &style, TVekset &document)
{
    auto copy = document.Objects().NewObject(stileParagrafo);
    CopyStyle(style, *copy);
    // The copy is not in the document yet, so it must not pass for a registered object.
    copy->Registered = false;
    const plat::CodePageText name = convertedName(copy->DisplayName(), style.Set, document);
    if (!name.ok())
        return nullptr;
    // The comparison sees the copy under its original name bytes; the converted, unique name is
    // set only once no equal style was found. On the early returns the copy is simply freed.
    if (TVekStyleTableEditor(document.Styles()).FindEqualStyle(*copy))
        return nullptr;
    copy->SetName(TVekStyleTableEditor(document.Styles()).UniqueStyleName(name.bytes));
    return document.Objects().Register(std::move(copy), -1);
}

TFstiliModel::TFstiliModel(TVekset &document) : doc_(document), working_(document.Objects().NewObject(stileParagrafo))
{
    working_->InitNew();
}

TFstiliModel::~TFstiliModel() = default;

std::vector<TVekoggetto *> TFstiliModel::ListStyles() const
{
    std::vector<TVekoggetto *> out;
    // Slots can be empty or hold a freed object; both are passed over, so a position in the result
    // need not equal the slot number.
    for (int i = 0; i < doc_.Objects().SlotCount(stileParagrafo); ++i)
        if (TVekoggetto *s = doc_.Objects().GetObject(stileParagrafo, i); s && !s->IsFree())
            out.push_back(s);
    return out;
}

bool TFstiliModel::Show()
{
    auto fresh = [&] {
        working_->Clear();
        working_->InitNew();
        working_->SetName("Nuovo stile");
    };
    switch (Mode) {
    case AllStyles: {
        Caption = "Styles properties";
        ListShown = true;
        NoteShown = false;
        // A prototype plays no part in this mode, and neither does NameBox, which is left as it
        // was.
        PrototypeStyle = nullptr;
        if (!StyleToEdit) {
            const auto list = ListStyles();
            StyleToEdit = list.empty() ? nullptr : list.front();
        }
        if (StyleToEdit)
            CopyStyle(*StyleToEdit, *working_);
        else
            fresh();
        break;
    }
    case Modify:
        // This failure leaves the working copy, the caption and the flags untouched.
        if (!StyleToEdit) {
            ShowErrorBox(kNoStyle);
            return false;
        }
        Caption = "Modify style";
        ListShown = false;
        NoteShown = false;
        // With a prototype, the attributes come from it while the name box shows the edited
        // style's name, so OK gives that style the prototype's look.
        CopyStyle(PrototypeStyle ? *PrototypeStyle : *StyleToEdit, *working_);
        NameBox = StyleToEdit->DisplayName();
        break;
    case Create:
        // Clearing this makes Ok create a style instead of overwriting one left from an earlier
        // use.
        StyleToEdit = nullptr;
        Caption = "Create style";
        ListShown = false;
        NoteShown = true;
        if (PrototypeStyle) {
            NameBox = PrototypeStyle->DisplayName();
            CopyStyle(*PrototypeStyle, *working_);
        } else {
            fresh();
            NameBox = working_->DisplayName();
        }
        break;
    }
    working_->Registered = false;
    // Reset last, so that filling the copy does not count as an edit.
    WorkingChanged = false;
    return true;
}

void TFstiliModel::changed()
{
    WorkingChanged = true;
    if (OnStyleChanged)
        OnStyleChanged();
}

void TFstiliModel::SetName(const std::string &text)
{
    // The limit counts bytes. The flag is set directly instead of through changed(), so typing a
    // name does not have the example laid out again.
    NameBox = text.substr(0, kNameLength);
    vek::StyleEdit(*working_).SetName(NameBox);
    WorkingChanged = true;
}

void TFstiliModel::SetFontName(const std::string &name)
{
    vek::StyleEdit(*working_).SetFontName(name);
    changed();
}

void TFstiliModel::SetTextAttributes(int size, std::uint8_t bits, std::uint32_t colour)
{
    const vek::StyleEdit r(*working_);
    r.SetSize(std::clamp(size, -32767, 32767));
    r.SetFontStyle(static_cast<std::uint8_t>(bits & (kBold | kItalic | kUnderline)));
    r.SetColor(static_cast<TColor>(colour));
    changed();
}

void TFstiliModel::SetLinkAttributes(int size, std::uint8_t bits, std::uint32_t colour)
{
    const vek::StyleEdit r(*working_);
    // -1 is the lowest value let through because it means that links keep the text size; -5
    // becomes -1 too.
    r.SetLinkSize(std::clamp(size, -1, 32767));
    r.SetLinkStyle(static_cast<std::uint8_t>(bits & (kBold | kItalic | kUnderline)));
    r.SetLinkColor(static_cast<TColor>(colour));
    changed();
}

void TFstiliModel::SetLinkSizeApplied(bool on)
{
    const vek::StyleEdit r(*working_);
    // The font size is copied as it stands now. SetTextAttributes leaves the link size alone, so a
    // later font size reaches the links only through another call.
    r.SetLinkSize(on ? r.Size() : -1);
    changed();
}

void TFstiliModel::SetAlignment(int alignment)
{
    vek::StyleEdit(*working_).SetAlignment(std::clamp(alignment, 0, 3));
    changed();
}

void TFstiliModel::SetBullet(bool bullet)
{
    vek::StyleEdit(*working_).SetNumbering(bullet ? kBullet : 0);
    changed();
}

void TFstiliModel::SetUnit(int unit)
{
    // Only the unit changes: the stored pixel lengths stay and are shown in the new unit.
    vek::StyleEdit(*working_).SetMeasureUnit(std::clamp(unit, 0, kUnitCount - 1));
    changed();
}

int TFstiliModel::Unit() const
{
    return vek::Style(*working_).MeasureUnit();
}

std::array<double, kLengthCount> TFstiliModel::Lengths() const
{
    std::array<double, kLengthCount> out{};
    for (int i = 0; i < kLengthCount; ++i) {
        const int px = vek::Style(*working_).Length(StoredLength(i));
        // The automatic height is a marker, not a length, so it is shown as 0 instead of being
        // converted.
        out[static_cast<std::size_t>(i)] = i == LineHeight && px == kAutoLineHeight ? 0 : PixelsToUnit(px, Unit());
    }
    return out;
}

void TFstiliModel::SetLengths(const std::array<double, kLengthCount> &values)
{
    for (int i = 0; i < kLengthCount; ++i) {
        if (i == LineHeight && !Interline())
            continue; // the disabled box keeps the automatic height
        // The values are read in the unit the working copy has now, so after SetUnit the boxes
        // must be refilled from Lengths before they are taken back. In centimetres, 2.54 is stored
        // as 96 pixels.
        vek::StyleEdit(*working_).SetLength(StoredLength(i), UnitToPixels(values[static_cast<std::size_t>(i)], Unit()));
    }
    changed();
}

bool TFstiliModel::Interline() const
{
    return vek::Style(*working_).Length(vek::StyleLength::LineHeight) != kAutoLineHeight;
}

void TFstiliModel::SetInterline(bool on)
{
    const vek::StyleEdit r(*working_);
    // At 96 pixels per inch a 12-point font gives a line height of 16 pixels. Switching off
    // overwrites the height, so switching on again starts from the font size and not from the
    // earlier value.
    r.SetLength(vek::StyleLength::LineHeight, on ? PointsToPixelHeight(r.Size()) : kAutoLineHeight);
    changed();
}

void TFstiliModel::storeWorking(TVekoggetto &style)
{
    // The number is what the pages' paragraph marks refer to, and the working copy is
    // unregistered; both values must stay the real style's own.
    const std::int32_t number = style.Number;
    const bool registered = style.Registered;
    CopyStyle(*working_, style);
    style.Number = number;
    style.Registered = registered;
}

void TFstiliModel::ChooseStyle(TVekoggetto *style)
{
    // An unregistered style is not written to. The undo entry has to be made before storeWorking,
    // while the style still holds its old content.
    if (StyleToEdit && WorkingChanged && StyleToEdit->Registered) {
        TogBackup::Create(*StyleToEdit, 0, kUndoCaption + StyleToEdit->DisplayName());
        storeWorking(*StyleToEdit);
    }
    StyleToEdit = style;
    if (style)
        CopyStyle(*style, *working_);
    working_->Registered = false;
    WorkingChanged = false;
}

void TFstiliModel::StyleRenamed(TVekoggetto &style)
{
    if (&style == StyleToEdit)
        vek::StyleEdit(*working_).SetName(style.DisplayName());
    if (OnModified)
        OnModified();
}

TFstiliModel::TDeletion TFstiliModel::DeleteStyle(TVekoggetto *style)
{
    TDeletion result;
    // A style of another document is refused, as its number would mean a different style here.
    if (!style || style->Kind != stileParagrafo || style->Set != &doc_)
        return result;
    if (AskYesNo(kAskDelete) != plat::IdYes)
        return result;
    plat::InputRequest ask{"Text styles", "Replace with style (insert name):", "", false};
    ask.utf8 = true;
    const auto answer = plat::prompter().input(ask);
    if (!answer)
        return result;
    TVekoggetto *replacement = nullptr;
    // An empty answer stands for the style in slot 0, while a cancelled question has already
    // returned without any change.
    if (answer->empty()) {
        replacement = doc_.Objects().GetObject(stileParagrafo, 0);
    } else {
        // Style names are the book's text: a name its code page cannot hold is no style's.
        const plat::TextCodec codec = CodecOf(&doc_);
        const plat::CodePageText name = codec.EncodeUtf8(*answer);
        if (!name.ok()) {
            ShowWarningBox(Utf8Text{LettersRefusal(codec.CodePage(), "The style's name", name.lacking,
                                                   "Nothing was changed.")});
            return result;
        }
        replacement = TVekStyleTableEditor(doc_.Styles()).StyleByName(name.bytes);
        if (!replacement) {
            ShowErrorBox(kNoSuchStyle);
            return result;
        }
    }
    if (!replacement || replacement->IsFree())
        return result;
    result.Answered = true;
    // The host lets go before the pages are counted and rewritten, so that edits it still holds
    // are stored first and are part of both steps.
    if (OnLeavePage)
        OnLeavePage();
    working_->Clear();
    working_->InitNew();
    const int a = replacement->Number, b = style->Number;
    // The two first styles (body text and the cell style) are never removed.
    if (b > 1 && a != b) {
        // Otherwise a later ChooseStyle or Ok could write the working copy into the removed style.
        if (StyleToEdit == style)
            StyleToEdit = nullptr;
        // The document's replacement counts every page it looked at: count the pages that use the style first.
        const std::string mark = "<Z S" + std::to_string(b) + " ";
        // The space that ends the mark keeps style 5 from matching style 50: "<Z S5 " does not
        // occur in "<Z S50 ". A page counts once, however many of its paragraphs use the style.
        doc_.Objects().ForEachLive([&](TVekoggetto &o) {
            if (o.Kind == testoHtml && o.PrimaryBytes().find(mark) != std::string::npos)
                ++result.ChangedPages;
        });
        TVekStyleTableEditor(doc_.Styles()).ReplaceStyle(b, a);
        result.Deleted = style->IsFree();
        if (OnModified)
            OnModified();
    }
    // Called even when nothing was removed, since the host has let go of its page by then.
    if (OnShowPage)
        OnShowPage();
    WorkingChanged = false;
    return result;
}

void TFstiliModel::Ok()
{
    TVekoggetto *target = StyleToEdit;
    std::unique_ptr<TVekoggetto> created;
    if (!target) {
        created = doc_.Objects().NewObject(stileParagrafo);
        target = created.get();
    } else if (target->Registered) {
        TogBackup::Create(*target, 0, kUndoCaption + target->DisplayName());
    }
    storeWorking(*target);
    // In the list mode the name arrives with the working copy, so the name box is not read.
    if (Mode == Modify || Mode == Create) {
        const std::string typed = NameBox.substr(0, kNameLength);
        const std::string own = created ? std::string() : target->DisplayName();
        // The style's own name may stay as typed; a new or changed name must not clash with another style.
        std::string name = typed;
        if (created || !plat::sameText(typed, own)) {
            target->SetName(""); // its old name must not count against it
            name = TVekStyleTableEditor(doc_.Styles()).UniqueStyleName(typed);
        }
        target->SetName(name.substr(0, kNameLength));
    }
    target->InitNew();
    if (created)
        target = doc_.Objects().Register(std::move(created), -1);
    // Register takes over the new object, so its returned pointer is kept here; a caller can read
    // the stored style from it, and another Ok would edit that style instead of creating a second
    // one.
    StyleToEdit = target;
    WorkingChanged = false;
    ModalResult = 1;
}

} // namespace styles
