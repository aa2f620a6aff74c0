/*
 * Keeps the rules of the HTML panel free of widgets: the stored stream, reference codes, template
 * files, inserting and editing references, and the state and place of the drop-down list. The text
 * itself lives in the editor passed in, or in a built-in string editor when none is given. That
 * editor's modified flag steers much of the flow: SaveToStream() writes nothing without it, and a
 * refill of the templates keeps the text when it is set. Questions go out through the prompter and
 * the host's callbacks, and template files that cannot be read or written end in a
 * std::runtime_error for the caller to show.
 */
#include "writer/dialogs/panels/RawHtmlPanelModel.h"

#include "platform/Prompter.h"
#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace wrapper {

namespace fs = std::filesystem;

// Layout: a four-byte length, low byte first, that many bytes to skip, then the text up to a zero
// byte or the end. The bytes 02 00 00 00 41 42 43 00 skip "AB" and give "C". A stream that is too
// short or whose length overshoots gives no value, which differs from a valid empty text.
std::optional<std::string> ReadStream(std::string_view stream)
{
    if (stream.size() < 4)
        return std::nullopt;
    // The step through unsigned char matters: where char is signed, a byte such as 0x80 would
    // otherwise spread ones over the higher bytes.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(stream[i])); };
    const std::uint32_t prefix = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    // The prefix comes from a file: compared without adding, so a huge value cannot wrap.
    if (prefix > stream.size() - 4)
        return std::nullopt;
    std::string_view text = stream.substr(4 + prefix);
    if (const auto zero = text.find('\0'); zero != std::string_view::npos)
        text = text.substr(0, zero);
    return std::string(text);
}

// Writes a zero length, so nothing is skipped on reading: "Hi" becomes the seven bytes 00 00 00 00
// 48 69 00. A zero byte inside the text would end it early in ReadStream().
std::string WriteStream(std::string_view text)
{
    std::string stream(4, '\0');
    stream.append(text);
    stream.push_back('\0');
    return stream;
}

// The first pattern without its leading star: "*.htm" gives ".htm", "*.*" gives ".*", and
// "index.htm" stays as it is.
std::string DefaultExtension(const std::vector<std::string> &patterns)
{
    if (patterns.empty())
        return {};
    const std::string &first = patterns.front();
    return !first.empty() && first.front() == '*' ? first.substr(1) : first;
}

std::string TemplateFolder(const std::string &programFolder, const std::string &directory, bool dirApp)
{
    // With dirApp the directory is used as given. Otherwise "/opt/app" and "Image" give
    // "/opt/app/HtmlTemplates/Image", with the slash added when missing.
    if (dirApp)
        return directory;
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    folder += "HtmlTemplates/";
    folder += directory;
    return folder;
}

// The table is indexed by the distance from RefImage, so it must keep the order of the subtypes up
// to RefFile. A parameter is written as its text closed by "!"; the rest, file references
// included, as a number.
std::string ReferenceCode(int subtype, std::int32_t value, const std::string &text)
{
    static constexpr const char *codes[] = {
        "!RefI:", "!RefL:", "!RefP:", "!RefF:", "!RefX:", "!RefY:", "!ReCP:", "!ReCF:"};
    if (subtype < RefImage || subtype > RefFile)
        return {};
    std::string code = codes[subtype - RefImage];
    if (subtype == RefParameter)
        return code + text + "!";
    // Eight hex digits and the closing zero. The cast shows negative values as two's complement,
    // so a generic image reference with value -1 reads "!RefI:ffffffff".
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<std::uint32_t>(value));
    return code + digits;
}

void TStringWrapperEditor::PasteText(const std::string &text)
{
    text_.insert(caret_, text);
    caret_ += text.size();
    modified_ = true;
}

// The string editor has no objects, so the reference goes in as its code. This cannot be refused,
// hence the fixed result.
bool TStringWrapperEditor::InsertReference(const TReference &reference)
{
    PasteText(ReferenceCode(reference.Subtype, reference.Value, reference.Text));
    return true;
}

void TStringWrapperEditor::SetText(const std::string &text)
{
    text_ = text;
    // The caret is set anew because its old place may lie beyond the end of the new text, where
    // the insert() in PasteText() would throw.
    SetCaret(caret_);
    modified_ = true;
}

namespace {

// Opened as binary, so line ends and other bytes arrive as stored.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open file \"" + path + "\".");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string FilterFor(const std::string &mask)
{
    return "File modelli|" + mask;
}

} // namespace

// The editor passed in is borrowed and must outlive the model.
TWrapperPanelModel::TWrapperPanelModel(std::string programFolder, TWrapperEditor *editor)
    : programFolder_(std::move(programFolder)), editor_(editor ? editor : &own_)
{
}

std::string TWrapperPanelModel::Folder() const
{
    const std::string folder = TemplateFolder(programFolder_, Directory, DirApp);
    std::error_code ignored; // a folder that cannot be made only leaves the list empty
    fs::create_directories(folder, ignored);
    return folder;
}

// The same mask again does not read the folder anew.
void TWrapperPanelModel::SetMask(const std::string &mask)
{
    if (mask == mask_)
        return;
    mask_ = mask;
    patterns_ = SplitMask(mask);
    RefillTemplates();
}

void TWrapperPanelModel::RefillTemplates()
{
    if (Kind != TWrapperKind::wkNormal)
        return;
    // While this is set ChooseTemplate() ignores calls, so a view that reacts to the refill cannot
    // load a template in the middle of it.
    filling_ = true;
    // Row 0 is the entry for no template; the files start at row 1.
    templates_.assign(1, kNone);
    const std::string folder = Folder();
    // The folder is read once per pattern, so a name that fits two patterns is listed twice.
    // Errors go into codes instead of exceptions: a folder that cannot be read leaves the list
    // short.
    for (const std::string &pattern : patterns_) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError))
                continue;
            const std::string name = it->path().filename().string();
            if (MatchesPattern(name, pattern))
                templates_.push_back(name);
        }
    }
    templateIndex_ = 0;
    // A modified text is kept. An unmodified one is cleared, even if LoadFromStream() has just
    // brought it in, so the mask is to be set before the text is loaded.
    if (!editor_->Modified())
        ClearText();
    remembered_ = 0;
    filling_ = false;
}

// The first answer that applies counts: design mode agrees, then the host's callback decides
// alone, and the built-in question comes last, for the combo box with Confirm set. The load button
// passes without that question.
bool TWrapperPanelModel::allowChange(Source source) const
{
    if (DesignMode)
        return true;
    if (OnChangeFile)
        return OnChangeFile(source);
    if (source == Source::Combo && Confirm)
        return plat::prompter().message({"", "By loading new model, current modifications will be lost. Are you sure?",
                                         plat::MsgIcon::Question, plat::MsgButtons::YesNo}) == plat::IdYes;
    return true;
}

void TWrapperPanelModel::ChooseTemplate(int index)
{
    // Choosing the row already remembered does nothing, so the template is not loaded a second
    // time over the user's text.
    if (filling_ || index == remembered_ || index < 0 || index >= static_cast<int>(templates_.size()))
        return;
    remembered_ = templateIndex_ = index;
    // Row 0 clears the text without asking allowChange().
    if (index == 0)
        ClearText();
    else if (allowChange(Source::Combo))
        LoadTemplateFile((fs::path(Folder()) / templates_[index]).string());
}

void TWrapperPanelModel::Load()
{
    plat::FileRequest request;
    request.kind = plat::FileRequest::Kind::Open;
    request.title = "Load template";
    request.filter = FilterFor(mask_);
    request.initialDir = Folder();
    const std::vector<std::string> chosen = plat::prompter().files(request);
    // Permission is asked after a file is picked, so a cancelled dialog raises no question.
    if (!chosen.empty() && allowChange(Source::LoadButton))
        LoadTemplateFile(chosen.front());
}

void TWrapperPanelModel::LoadTemplateFile(const std::string &path)
{
    // Read before anything is changed: if this throws, the text, the current template and the save
    // button stay as they were. The modified flag is not reset after the paste, so a loaded
    // template counts as a change to be saved.
    const std::string contents = readFile(path);
    currentTemplate_ = path;
    editor_->Clear();
    saveVisible_ = true;
    editor_->PasteText(contents);
    editor_->CaretToStart();
}

void TWrapperPanelModel::writeTemplate(const std::string &path) const
{
    try {
        plat::replaceFileWith(path, editor_->Text(), {.createMode = 0666}); // the user's umask decides
    } catch (const plat::StreamError &) {
        // Turned into the kind of error readFile() throws, with the path in it.
        throw std::runtime_error("Cannot write file \"" + path + "\".");
    }
}

void TWrapperPanelModel::SaveAs()
{
    const std::string extension = DefaultExtension(patterns_);
    plat::FileRequest request;
    request.kind = plat::FileRequest::Kind::Save;
    request.title = "Save template";
    request.filter = FilterFor(mask_);
    request.initialDir = Folder();
    // The dialog takes the extension without its dot: ".htm" becomes "htm".
    request.defaultExt = extension.size() > 1 && extension.front() == '.' ? extension.substr(1) : extension;
    const std::vector<std::string> chosen = plat::prompter().files(request);
    if (chosen.empty())
        return;
    // With the mask "*.htm" a chosen "page" or "page.txt" both end as "page.htm".
    fs::path path(chosen.front());
    // "*.*" gives no real extension: the name is kept as chosen.
    if (extension.size() > 1 && extension.front() == '.' && extension.find_first_of("*?") == std::string::npos)
        path.replace_extension(extension);
    // Taken over before the writing: if that throws, Save() can still try the same file, and the
    // list is not read again.
    currentTemplate_ = path.string();
    saveVisible_ = true;
    writeTemplate(currentTemplate_);
    RefillTemplates();
}

void TWrapperPanelModel::Save()
{
    if (!currentTemplate_.empty())
        writeTemplate(currentTemplate_);
}

// A missing stream, or one that ReadStream() refuses, leaves the editor empty. The flag is reset
// last because pasting sets it.
void TWrapperPanelModel::LoadFromStream(const std::string *stream)
{
    editor_->Clear();
    if (stream) {
        if (const std::optional<std::string> text = ReadStream(*stream))
            editor_->PasteText(*text);
    }
    editor_->SetModified(false);
}

// Without changes the result is 0 and the stream is left alone. The modified flag is not cleared
// here, so a second call writes the text again.
std::size_t TWrapperPanelModel::SaveToStream(std::optional<std::string> &stream) const
{
    if (!editor_->Modified())
        return 0;
    stream = WriteStream(editor_->Text());
    return stream->size();
}

void TWrapperPanelModel::ClearText()
{
    editor_->Clear();
    // The cleared text is one space, not nothing; the paste would count as a change if the flag
    // were not reset after it.
    editor_->PasteText(" ");
    editor_->SetModified(false);
}

bool TWrapperPanelModel::insert(const TReference &reference)
{
    if (DesignMode)
        return false;
    if (editor_->InsertReference(reference))
        return true;
    plat::prompter().message({"",
                              "The reference could not be inserted: there is no text to insert it in. Please "
                              "report this fault to the maker of the program.",
                              plat::MsgIcon::Information, plat::MsgButtons::Ok});
    return false;
}

// A generic reference takes -1 and asks nobody. Otherwise the host may set the value, and one
// still negative is taken as no choice.
bool TWrapperPanelModel::InsertReference(int subtype, bool generic)
{
    if (DesignMode)
        return false;
    std::int32_t value = -1;
    if (!generic) {
        // The last main object is offered as the starting value: after 12 was picked, the host
        // gets 12 the next time, and leaving it unchanged inserts 12 again.
        if (subtype == RefMainObject)
            value = lastMainObject_;
        if (OnGetRif)
            OnGetRif(subtype, value);
        if (subtype == RefMainObject)
            lastMainObject_ = value;
        if (value < 0)
            return false;
    }
    return insert({subtype, value, {}});
}

bool TWrapperPanelModel::InsertParameter(int index)
{
    // The row comes from a list shown earlier, so it is checked against the entries as they are
    // now. InsertFile() does the same.
    if (index < 0 || index >= static_cast<int>(Parameters.size()))
        return false;
    return insert({RefParameter, index, Parameters[static_cast<std::size_t>(index)]});
}

bool TWrapperPanelModel::InsertFile(int index)
{
    if (index < 0 || index >= static_cast<int>(Files.size()))
        return false;
    return insert({RefFile, index, Files[static_cast<std::size_t>(index)]});
}

bool TWrapperPanelModel::EditReference(TReference &reference)
{
    // This range test relies on the order of the subtypes. A kind that is neither in it nor one of
    // the two list kinds has nothing to edit and gives false.
    if (reference.Subtype >= RefImage && reference.Subtype <= RefMainObject) {
        std::int32_t value = reference.Value;
        if (OnGetRif)
            OnGetRif(reference.Subtype, value);
        reference.Value = value;
        return true;
    }
    if (reference.Subtype != RefParameter && reference.Subtype != RefFile)
        return false;
    TFlistModel list;
    list.Items = reference.Subtype == RefParameter ? Parameters : Files;
    // A parameter is found by its text, so it is still recognised after the list was reordered; if
    // the text is gone, no row is preselected. A file is found by its stored row.
    if (reference.Subtype == RefParameter) {
        const auto found = std::find(list.Items.begin(), list.Items.end(), reference.Text);
        list.ItemIndex = found == list.Items.end() ? -1 : static_cast<int>(found - list.Items.begin());
    } else {
        list.ItemIndex = reference.Value;
    }
    // A cancelled choice returns before the reference is changed.
    if (!OnChooseFromList || !OnChooseFromList(list))
        return false;
    // A result outside the list, such as 5 of 3 entries, is stored as -1 with the text "Undef".
    const int chosen = list.Result >= 0 && list.Result < static_cast<int>(list.Items.size()) ? list.Result : -1;
    reference.Value = chosen;
    reference.Text = chosen >= 0 ? list.Items[static_cast<std::size_t>(chosen)] : "Undef";
    return true;
}

// The kind switches between the normal bars and the parameter bar; the three permissions do not
// depend on it, and a selection of either sort enables both Cut and Copy.
TWrapperCommands TWrapperPanelModel::Commands(bool objectSelected, bool textSelected, bool canUndo) const
{
    const bool normal = Kind == TWrapperKind::wkNormal;
    TWrapperCommands c;
    c.InsertMenu = c.ReferenceBar = c.TemplateBar = normal;
    c.ParameterBar = !normal;
    c.TextPage = CanInsText;
    c.SizeRefs = CanInsDim;
    c.MainObject = CanInsObj;
    c.Cut = c.Copy = objectSelected || textSelected;
    c.Undo = canUndo;
    return c;
}

// An empty list has no current row, so Enter closes it without a choice.
TFloatListModel::TFloatListModel(std::vector<std::string> items)
    : items_(std::move(items)), current_(items_.empty() ? -1 : 0)
{
}

void TFloatListModel::SetCurrent(int row)
{
    // A row of -1, or a change that arrives after closing, is ignored, so the current row stays a
    // valid one.
    if (open_ && row >= 0 && row < static_cast<int>(items_.size()))
        current_ = row;
}

// The first event that closes the list settles the choice and later ones are ignored. Escape, lost
// focus and deactivation leave it empty.
void TFloatListModel::Handle(Event event, int row)
{
    if (!open_)
        return;
    switch (event) {
    case Event::Enter:
        if (current_ >= 0)
            chosen_ = current_;
        break;
    case Event::Click:
    case Event::DoubleClick:
        if (row < 0 || row >= static_cast<int>(items_.size()))
            return; // outside the entries: the list stays
        current_ = row;
        chosen_ = row;
        break;
    case Event::Escape:
    case Event::FocusLost:
    case Event::Deactivated: break;
    }
    open_ = false;
}

// At most ten rows are shown, plus two pixels. With a button at top 700 and height 24, a screen
// 768 high, rows of 16 and 12 entries, the height is 162; below the button the list would end at
// 886, so it goes above, at 538.
TFloatListRect PlaceFloatList(const TFloatListRect &button, const TFloatListRect &screen, int itemHeight, int count)
{
    TFloatListRect r;
    r.Width = 200;
    r.Height = itemHeight * std::min(std::max(count, 0), 10) + 2;
    r.Left = button.Left;
    r.Top = button.Top + button.Height;
    if (r.Top + r.Height > screen.Top + screen.Height)
        r.Top = button.Top - r.Height;
    // Shifted left to end at the screen's right edge: on a screen 1024 wide a button at 900 gives
    // 824.
    if (r.Left + r.Width > screen.Left + screen.Width)
        r.Left = screen.Left + screen.Width - r.Width;
    return r;
}

} // namespace wrapper
