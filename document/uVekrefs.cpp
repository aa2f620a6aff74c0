// Names of objects, their descriptions, equality and the sizes they are shown and printed at: what both programs
// ask of an object. The references between objects (what refers to what, removing them, the objects an object
// leads to) are the writer's (uVekrefsWrite.cpp).
#include "uVekrefsCommon.h"

#include <QObject>

#include <filesystem>
#include <unordered_set>

using namespace vekrefs;

namespace {

// ---- names and descriptions

std::string primaryText(const TVekoggetto &o)
{
    std::string holder;
    // Copies the bytes while holder is still alive: dataOf returns a reference either into the
    // object's memory stream or into holder, which ends with this call.
    return std::string(dataOf(o, holder));
}

// Both are declared ahead because the helpers below call them back for the object a reference
// names. depth counts the references followed so far, and the public members start it at 0.
std::string displayName(TVekoggetto &o, int depth);
std::string description(TVekoggetto &o, int depth);

std::string displayNameOf(const TVekoggetto &from, ObjectId id, int depth)
{
    // The depth limit ends chains that loop, such as two jumps that target each other: from depth
    // 0 at most four references are followed, then the name is empty. A negative or unknown
    // identifier also gives an empty name.
    TVekoggetto *named = lookup(from, id);
    return named && depth < kMaxNameDepth ? displayName(*named, depth + 1) : std::string();
}

// The label of a reference element of subtype 21 to 24.
const char *referenceLabel(std::uint8_t subtype)
{
    static const char *const labels[] = {
        "Image reference:", "Page or link reference:", "Put here the text of page #:", "Master object reference:"};
    // The index is not range checked, so call this only for the four reference subtypes, and keep
    // the labels in the order of their subtype values; PictureRef gives index 0.
    return labels[subtype - rec::element::PictureRef];
}

std::string elementDisplayName(TVekoggetto &o, int depth)
{
    // What this number means depends on the subtype: an object identifier for the reference
    // subtypes, but a plain number to print for anchors, parameters and files.
    const std::int32_t subject = o.Record.i32(rec::element::Subject);
    switch (o.Subtype()) {
    case rec::element::TextElement: {
        // Text already in memory is decoded from its own stream. Otherwise the bytes are fetched
        // and wrapped in a temporary stream, because the decoder works on streams.
        if (const auto *m = o.PrimaryMemory())
            return StreamDecodeEntities(*m);
        return StreamDecodeEntities(plat::MemoryStream(o.PrimaryBytes()));
    }
    case 11:
    case 12: return StreamPreview(o.Secondary());
    case rec::element::Reference: return displayNameOf(o, subject, depth);
    case rec::element::Anchor: return "Anchor: a" + std::to_string(subject);
    case rec::element::PictureRef:
    case rec::element::PageOrLinkRef:
    case rec::element::PageTextPlace:
    case rec::element::MasterRef: {
        std::string s = referenceLabel(o.Subtype());
        // When the object is not found or the depth limit is reached, the label stands alone
        // without a trailing space. Nothing is cut to 255 bytes here, unlike in
        // elementDescription.
        if (TVekoggetto *named = lookup(o, subject); named && depth < kMaxNameDepth)
            s += " " + displayName(*named, depth + 1);
        return s;
    }
    case rec::element::Width: return "X size";
    case rec::element::Height: return "Y size";
    case rec::element::Parameter:
    case rec::element::File: {
        std::string text = o.HasPrimary() ? primaryText(o) : std::string();
        // An absent or empty text falls back to the number, so subject 3 shows as "File #3" for a
        // parameter as well as for a file.
        return text.empty() ? "File #" + std::to_string(subject) : text;
    }
    default: return {};
    }
}

std::string displayName(TVekoggetto &o, int depth)
{
    const TVekRecord &r = o.Record;
    switch (o.Kind) {
    case speclink:
        switch (o.Subtype()) {
        case rec::speclink::Jump:
            // Window mode 6 is a jump inside the current page (see jumpDescription), so the
            // target's name is not looked up.
            if (r.u8(rec::speclink::WindowMode) == 6)
                return "--";
            return displayNameOf(o, r.i32(rec::speclink::Target), depth);
        case rec::speclink::CloseWindow:
            // The label takes 14 of the 33 characters kept, which leaves 19 for the window name.
            // The description of the same link keeps up to 255.
            return shortOf("Close window: " + r.str(rec::speclink::WindowName, rec::speclink::WindowNameLen))
                .substr(0, 33);
        case rec::speclink::KeywordsWindow: return "keywords window";
        case rec::speclink::PreviousPage: return "previous page";
        case rec::speclink::NextPage: return "next page";
        case rec::speclink::AutoImport: return "Auto import";
        case rec::speclink::ShoppingCart: return "Add in shopping cart: ";
        default: return {};
        }
    case shortObj: return elementDisplayName(o, depth);
    default: {
        const KindFacts &facts = FactsOfKind(o.Kind);
        // Kinds that have no case of their own take their name from the kind table, and get an
        // empty one when the table says they display none.
        return facts.displaysName ? r.str(facts.name.offset, facts.name.length) : std::string();
    }
    }
}

// The part of a description before its "|".
std::string shortDescription(TVekoggetto &o, int depth)
{
    std::string d = description(o, depth);
    // A page described as "Home|Link to: Home (12)" is shortened to "Home". A description without
    // a bar is kept whole.
    const std::size_t bar = d.find('|');
    if (bar != std::string::npos)
        d.resize(bar);
    return d;
}

// The forms of address are tried in order: a link into a document, e-mail, a program to run, then
// anything else. All but the program form repeat the text on both sides of the bar, so that
// shortDescription can take the first half.
std::string linkDescription(TVekoggetto &o)
{
    const std::string address = o.Record.str(rec::link::Address, rec::link::AddressLen);
    std::string s;
    std::string file;
    bool isThis = false;
    int page = -1; // not -2: a description never asks for the CD folder
    if (o.Set && o.Set->ParseDocumentLink(address, file, isThis, page)) {
        // A page whose title cannot be had is shown by its number: file "docs" and page 7 give
        // "docs Pag.:7|Link to hypertext: docs Pag.:7".
        std::string title = ReadObjectTitleFromFile(file, page);
        if (title.empty())
            title = std::to_string(page);
        // The title is read with the file name as the parser gave it; only the text to show uses
        // the converted name, so the conversion must not move above that call.
        const std::string name = plat::utf8ToCp1252(file, '?');
        for (std::string_view piece : {std::string_view(name), std::string_view(" Pag.:"), std::string_view(title),
                                       std::string_view("|Link to hypertext: "), std::string_view(name),
                                       std::string_view(" Pag.:"), std::string_view(title)})
            addShort(s, piece);
        return s;
    }
    if (plat::startsWithText(address, "mailto:")) {
        // 7 is the length of "mailto:".
        const std::string rest = address.substr(7);
        for (std::string_view piece :
             {std::string_view(rest), std::string_view("|Link to e-mail: "), std::string_view(rest)})
            addShort(s, piece);
        return s;
    }
    // Returned as it is, without a bar, so the short and the full description are the same.
    if (plat::startsWithText(address, "prog:") || plat::startsWithText(address, "run:"))
        return address;
    for (std::string_view piece :
         {std::string_view(address), std::string_view("|Link to: "), std::string_view(address)})
        addShort(s, piece);
    return s;
}

std::string jumpDescription(TVekoggetto &o, int depth)
{
    const TVekRecord &r = o.Record;
    const std::int32_t targetId = r.i32(rec::speclink::Target);
    const std::uint8_t mode = r.u8(rec::speclink::WindowMode);
    // At the depth limit the target counts as not found: its text stays empty, and the number at
    // the end is taken from the identifier instead.
    TVekoggetto *target = depth < kMaxNameDepth ? lookup(o, targetId) : nullptr;
    // Only the part before the target's bar is used, because the text built here puts its own bar
    // right after it.
    const std::string targetText = target ? shortDescription(*target, depth + 1) : std::string();
    const std::string window = r.str(rec::speclink::WindowName, rec::speclink::WindowNameLen);
    std::string s;
    // This form has no bar and does not name the target, so shortDescription returns it whole.
    if (mode == 6) {
        s = "Here we jump in current page, to anchor: ";
    } else {
        static const char *const modes[] = {
            "replace current window with", "replace frame \"", "create in independent window",
            "create new browser",          "create in popup",  "jump to"};
        addShort(s, targetText);
        addShort(s, "|Here we ");
        // The check keeps an unexpected mode from reading past the six phrases; such a mode just
        // adds no phrase. Mode 1 with window "main" and a page titled "Home" gives: Home|Here we
        // replace frame "main" with the page: Home.
        if (mode < 6)
            addShort(s, modes[mode]);
        if (mode == 1) {
            addShort(s, window);
            addShort(s, "\" with");
        } else if (mode >= 2 && mode <= 4) {
            addShort(s, " \"");
            addShort(s, window);
            addShort(s, "\" ");
        }
        addShort(s, " ");
        addShort(s, r.u8(rec::speclink::TargetIsFrameSet) == 1 ? "the frame set" : "the page");
        addShort(s, ": ");
        addShort(s, targetText);
    }
    // Anchor 0 is a real anchor and is shown as "#a0"; only a negative value means there is none.
    if (const std::int32_t anchor = r.i32(rec::speclink::Anchor); anchor >= 0)
        addShort(s, " #a" + std::to_string(anchor));
    // A page-local target is a copy that keeps the number of the object it stands for.
    if (targetId >= 0)
        addShort(s, " @" + std::to_string(target ? target->Number : static_cast<std::int32_t>(NumberOfId(targetId))));
    return s;
}

std::string specialLinkDescription(TVekoggetto &o, int depth)
{
    std::string s;
    // Puts the same text before and after the bar. All pieces share the 255 byte limit, so a text
    // that fills it leaves no room for the bar or the repetition.
    const auto twice = [&s](const std::string &text) {
        addShort(s, text);
        addShort(s, "|");
        addShort(s, text);
    };
    switch (o.Subtype()) {
    case rec::speclink::Jump: s = jumpDescription(o, depth); break;
    case rec::speclink::CloseWindow:
        twice(shortOf("Close window: " + o.Record.str(rec::speclink::WindowName, rec::speclink::WindowNameLen)));
        break;
    case rec::speclink::KeywordsWindow: s = "Keywords|Link to: keywords window"; break;
    case rec::speclink::PreviousPage: s = "previous page|Link to: previous page"; break;
    case rec::speclink::NextPage: s = "next page|Link to: next page"; break;
    case rec::speclink::AutoImport:
        if (o.HasPrimary()) {
            const std::string text = shortOf(primaryText(o));
            addShort(s, text);
            addShort(s, "|Auto import:");
            addShort(s, text);
        } else {
            s = "Auto import";
        }
        break;
    case rec::speclink::ShoppingCart:
        twice(shortOf("Add in shopping cart: " + (o.HasPrimary() ? primaryText(o) : std::string())));
        break;
    default: break;
    }
    // Notes come last, so they are the first to be cut when the text reaches 255 bytes.
    addShort(s, notesPreview(o));
    return s;
}

std::string elementDescription(TVekoggetto &o, int depth)
{
    const std::int32_t subject = o.Record.i32(rec::element::Subject);
    switch (o.Subtype()) {
    case rec::element::Reference: {
        // A reference element has no description of its own: it takes over that of the object it
        // names, one level deeper, or is empty when there is none.
        TVekoggetto *named = depth < kMaxNameDepth ? lookup(o, subject) : nullptr;
        return named ? description(*named, depth + 1) : std::string();
    }
    case rec::element::Link: return "Link" + std::to_string(subject);
    case rec::element::PictureRef:
    case rec::element::PageOrLinkRef:
    case rec::element::PageTextPlace:
    case rec::element::MasterRef: {
        std::string s = referenceLabel(o.Subtype());
        if (o.Control()) {
            // Here the subject is looked up in the wrapper set, not in the object's own page or
            // document as elementDisplayName does. Since this bypasses lookup, the test for a
            // negative identifier has to be made here.
            TVekset *wrapper = o.Set ? o.Set->WrapperSet : nullptr;
            TVekoggetto *named = wrapper && subject >= 0 ? wrapper->Objects().ObjectById(subject) : nullptr;
            // Added before the name is known to exist, so an element with a control but no named
            // object ends in a space.
            addShort(s, " ");
            if (named && depth < kMaxNameDepth)
                addShort(s, displayName(*named, depth + 1));
        }
        return s;
    }
    case rec::element::Parameter: return shortOf("Parameter: " + (o.HasPrimary() ? primaryText(o) : std::string()));
    case rec::element::File: return shortOf("File: " + (o.HasPrimary() ? primaryText(o) : std::string()));
    // A text element can be of any length, so its decoded text is cut here to the short limit.
    default: return shortOf(elementDisplayName(o, depth));
    }
}

std::string fieldDescription(TVekoggetto &o)
{
    const TVekRecord &r = o.Record;
    const std::string name = r.str(rec::field::Name, rec::field::NameLen);
    const std::string value = r.str(rec::field::Value, rec::field::ValueLen);
    // Builds the label and name, then the value in brackets on a new line: an edit box "q" with
    // value "5" gives "Edit box: q", a line break and "(5)".
    const auto withValue = [&](const char *label) {
        std::string s = label;
        addShort(s, name);
        addShort(s, "\r\n(");
        addShort(s, value);
        addShort(s, ")");
        return s;
    };
    std::string s;
    switch (o.Subtype()) {
    case rec::field::Edit:
    case rec::field::Password:
    case rec::field::FileBox: {
        static const char *const labels[] = {"Edit box: ", "Password box: ", "File box: "};
        // Relies on Edit, Password and FileBox having consecutive values in this order; the case
        // labels above keep the index within the three labels.
        const char *label = labels[o.Subtype() - rec::field::Edit];
        // The value is shown only when the record marks it as set. Hidden fields and radio buttons
        // below show theirs whatever that mark says.
        s = r.u8(rec::field::ValueSet) == 1 ? withValue(label) : shortOf(label + name);
        break;
    }
    case rec::field::Memo: s = shortOf("Text box: " + name); break;
    case rec::field::Hidden: s = withValue("Invisible: "); break;
    case rec::field::Radio: s = withValue("Radio button: "); break;
    case rec::field::Check: s = shortOf("Check box: " + name); break;
    case rec::field::List: s = shortOf("List: " + name); break;
    case rec::field::Combo: s = shortOf("Combo list: " + name); break;
    default: break;
    }
    addShort(s, notesPreview(o));
    return s;
}

std::string description(TVekoggetto &o, int depth)
{
    // lookup also hands back free objects, so a link or reference to one ends up here and shows
    // "Undefined.". The test comes before any record field is read.
    if (o.IsFree())
        return "Undefined.";
    const TVekRecord &r = o.Record;
    std::string s;
    switch (o.Kind) {
    case testoHtml: {
        const std::string title = r.str(rec::page::Title, rec::page::TitleLen);
        for (std::string_view piece :
             {std::string_view(title), std::string_view("|Link to: "), std::string_view(title)})
            addShort(s, piece);
        // The number follows the second title, so it stays out of the short description, and a
        // long title can push it past the 255 byte limit.
        addShort(s, " (" + std::to_string(o.Number) + ")");
        return s;
    }
    case internetLink: return linkDescription(o);
    case genLink: {
        const std::string name = r.str(rec::file::Name, rec::file::NameLen);
        for (std::string_view piece :
             {std::string_view(name), std::string_view("|Link to file: "), std::string_view(name)})
            addShort(s, piece);
        return s;
    }
    case immagine: return shortOf(displayName(o, depth));
    case speclink: return specialLinkDescription(o, depth);
    case shortObj: return elementDescription(o, depth);
    case custom: {
        const std::string name = r.str(rec::component::Name, rec::component::NameLen);
        for (std::string_view piece : {std::string_view(name), std::string_view("|Custom  "), std::string_view(name)})
            addShort(s, piece);
        return s;
    }
    case inputStat: return fieldDescription(o);
    case inputDin: {
        switch (o.Subtype()) {
        case rec::dynfield::Edit:
            s = shortOf("Dyn edit box: " + r.str(rec::dynfield::Name, rec::dynfield::NameLen));
            break;
        case rec::dynfield::LiveList: s = "Live list, server side"; break;
        case rec::dynfield::Html: s = "HTML, server side"; break;
        default: break;
        }
        addShort(s, notesPreview(o));
        return s;
    }
    case bottoneCGI: {
        TVekoggetto *target = depth < kMaxNameDepth ? lookup(o, r.i32(rec::button::Target)) : nullptr;
        // The target's whole description is the base, bar included, so what is appended below
        // lands after that bar. Without a target, a submit button labelled "OK" reads "Button for
        // submit: OK".
        s = target ? description(*target, depth + 1) : std::string("Button");
        if (o.Subtype() == rec::button::Submit)
            addShort(s, " for submit");
        else if (o.Subtype() == rec::button::Reset)
            addShort(s, " for reset");
        if (const std::string label = r.str(rec::button::Label, rec::button::LabelLen); !label.empty()) {
            addShort(s, ": ");
            addShort(s, label);
        }
        addShort(s, notesPreview(o));
        return s;
    }
    case inizioForm:
        s = shortOf("Form start: " + r.str(rec::formstart::Name, rec::formstart::NameLen));
        addShort(s, notesPreview(o));
        return s;
    case multiMedia: {
        // For sound and video this names the file to play; for an instance it names the component.
        const std::int32_t played = r.i32(rec::media::Played);
        const auto playedFile = [&](const char *label) {
            std::string text = label;
            addShort(text, "\r\n(");
            // A missing file leaves the brackets empty. So does an object whose kind has no file
            // name field, since FileName then returns an empty text.
            if (TVekoggetto *file = lookup(o, played))
                addShort(text, file->FileName());
            addShort(text, ")");
            return text;
        };
        switch (o.Subtype()) {
        case rec::media::Sound:
        case rec::media::Sound2: return playedFile("Sound: ");
        case rec::media::Video:
        case rec::media::Video2: return playedFile("Video: ");
        case rec::media::Plugin:
            s = "Java / ActiveX / Embed: \r\n";
            addShort(s, StreamPreview(o.Secondary()));
            return s;
        case rec::media::Instance:
            s = "Custom \r\n(";
            addShort(s, displayNameOf(o, played, depth));
            addShort(s, ")");
            return s;
        default: return {};
        }
    }
    default: return {};
    }
}

} // namespace
// ---- TVekoggetto

std::string TVekoggetto::FileName() const
{
    const StringField f = FactsOfKind(Kind).fileName;
    return f.present() ? Record.str(f.offset, f.length) : std::string();
}

void TVekoggetto::SetName(const std::string &name)
{
    // For a kind without a name field the call does nothing, and the caller is not told.
    if (const StringField f = FactsOfKind(Kind).name; f.present())
        Record.setStr(f.offset, f.length, name);
}

int TVekoggetto::TableAlign() const
{
    if (Kind != tabellaHtml)
        return 2;
    const std::uint8_t a = Record.u8(rec::table::Align);
    // Only 0, 1 and 3 are passed on. Any other stored value, say 7, gives 2, the same answer as
    // for objects that are not tables.
    return (a == 0 || a == 1 || a == 3) ? a : 2;
}

int TVekoggetto::VerticalAlign() const
{
    // The stored byte is returned unchecked; 4 is the answer for every other kind.
    return Kind == immagineNew ? Record.u8(rec::placed::VerticalAlign) : 4;
}

bool TVekoggetto::EqualsObject(TVekoggetto &other)
{
    // A free object equals nothing, not even itself. Kinds without a case below are never equal
    // either, so false does not prove that two objects differ.
    if (IsFree() || other.Kind != Kind || other.IsFree())
        return false;
    switch (Kind) {
    case internetLink:
    case keyword: return DisplayName() == other.DisplayName();
    case immagine: {
        if (&other == this)
            return true;
        // Sizes are compared first, because fetching the bytes may mean reading both pictures from
        // a file.
        if (DataSize() != other.DataSize())
            return false;
        return PrimaryBytes() == other.PrimaryBytes();
    }
    case stileParagrafo: {
        // For registered styles 0 and 1 the font name is left out of the comparison. Only this
        // object is tested for that, not the other, so swapping the two can change the result.
        const bool defaultStyle = Registered && (Number == 0 || Number == 1);
        if (!defaultStyle && Record.str(rec::style::FontName, rec::style::FontNameLen) !=
                                 other.Record.str(rec::style::FontName, rec::style::FontNameLen))
            return false;
        // Compares a whole stretch of the record byte for byte; a field moved into or out of that
        // range changes which styles count as equal.
        return Record.view(rec::style::CompareFrom, rec::style::CompareLength) ==
               other.Record.view(rec::style::CompareFrom, rec::style::CompareLength);
    }
    default: return false;
    }
}

std::string TVekoggetto::DisplayName()
{
    return displayName(*this, 0);
}

std::string TVekoggetto::Description()
{
    return description(*this, 0);
}

ObjectSize TVekoggetto::PrintSize(int width, int height) const
{
    // The cast gives null both when there is no printable and when it is no twin; the size is then
    // the default one.
    const auto *twin = dynamic_cast<const TPrintableTwin *>(printable_.data());
    if (!twin)
        return {};
    switch (twin->TwinClass()) {
    // A table's twin already holds its final size, while the sizes at the end are percentages of
    // the width and height passed in.
    case PrintableClass::TMyyTableP: return {twin->TwinWidth(), twin->TwinHeight()};
    case PrintableClass::TMyyRectangleP:
        if (Subtype() != rec::element::Link)
            return {0, 10};
        break;
    default: break;
    }
    // Widened to 64 bits before multiplying, so a large width cannot overflow. The division drops
    // the fraction: 50 percent of 333 gives 166.
    return {static_cast<int>(static_cast<std::int64_t>(width) * twin->TwinWidth() / 100),
            static_cast<int>(static_cast<std::int64_t>(height) * twin->TwinHeight() / 100)};
}

ObjectSize TVekoggetto::ControlSize(bool mode) const
{
    const auto *control = dynamic_cast<const TObjectControl *>(control_.data());
    if (!control)
        return {};
    // A control that must be refreshed for this mode is not measured; a fixed height of 10 stands
    // in for its size.
    if (control->NeedsModeRefresh(mode))
        return {0, 10};
    // lineExtra is the additional height the kind table gives this kind; the width is left as the
    // control reports it.
    return {control->ControlWidth(), control->ControlHeight() + FactsOfKind(Kind).lineExtra};
}
