// The raw-HTML panel's logic, without widgets: the raw-HTML stream an object keeps (a 32-bit prefix length, the
// text with its reference codes, a zero byte), the template folder and its file patterns, the template list and
// its choices, the references inserted into the text and their properties, what the menus and buttons offer, and
// the floating list of the prototype kind. The editor the text lives in is behind TWrapperEditor.
#pragma once

#include "writer/dialogs/choosers/ChoosersModel.h"
#include "writer/dialogs/parts/FilePattern.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wrapper {

// The text of a raw-HTML stream: the 32-bit little-endian prefix length N at the start, N bytes skipped, then the
// text up to its zero byte or the stream's end. Nothing when the stream is shorter than the prefix claims (a
// damaged or hostile stream), so that the caller keeps what it had.
std::optional<std::string> ReadStream(std::string_view stream);
// The stream the panel writes: prefix length 0, the text, a zero byte.
std::string WriteStream(std::string_view text);

// The extension saved templates get: the first pattern without its leading "*" (".lk_txt" for "*.lk_txt").
std::string DefaultExtension(const std::vector<std::string> &patterns);
// The template folder: Directory as it is when DirApp, else "HtmlTemplates/" + Directory in the program folder.
std::string TemplateFolder(const std::string &programFolder, const std::string &directory, bool dirApp);

// The code a reference of Subtype (21-28) with Value stands as in the text; Text is the entry of subtype 27.
std::string ReferenceCode(int subtype, std::int32_t value, const std::string &text = {});

enum class TWrapperKind { wkNormal = 0, wkPrototype = 1 };

// The host's answer to a reference button: asked with the reference's subtype and its value (the object id it
// points to, -1 for none), it puts the chosen object's id into Value; a cancelled choice leaves Value as it was.
// The writer's hosts all pass it on to the main window, which opens the picture or link dialog in its pick mode.
using TReferencePick = std::function<void(int subtype, std::int32_t &value)>;

// Reference subtypes, the values the host's pick callback is asked with.
enum TRefSubtype : int {
    RefImage = 21,
    RefLink = 22,
    RefTextPage = 23,
    RefMainObject = 24,
    RefSizeX = 25,
    RefSizeY = 26,
    RefParameter = 27,
    RefFile = 28
};

// A reference in the text: its subtype, its value (an object id, -1 for a generic one, a list index for
// parameters and files) and, for parameters and files, the entry it stands for.
struct TReference {
    int Subtype = 0;
    std::int32_t Value = -1;
    std::string Text;
    bool operator==(const TReference &) const = default;
};

// Where the text is edited. The panel clears it, pastes plain text into it, inserts references at the caret and
// reads it back in plain-text form.
class TWrapperEditor {
public:
    virtual ~TWrapperEditor() = default;
    virtual void Clear() = 0;
    virtual void PasteText(const std::string &text) = 0;
    // False when there is no place to insert at.
    virtual bool InsertReference(const TReference &reference) = 0;
    virtual std::string Text() const = 0;
    virtual void CaretToStart() = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool modified) = 0;
};

// An editor that is a string with a caret: the panel's own when no view is attached, and the view's mirror.
class TStringWrapperEditor : public TWrapperEditor {
public:
    void Clear() override { text_.clear(), caret_ = 0; }
    void PasteText(const std::string &text) override;
    bool InsertReference(const TReference &reference) override;
    std::string Text() const override { return text_; }
    void CaretToStart() override { caret_ = 0; }
    bool Modified() const override { return modified_; }
    void SetModified(bool modified) override { modified_ = modified; }
    // An edit by the user.
    void SetText(const std::string &text);
    std::size_t Caret() const { return caret_; }
    void SetCaret(std::size_t caret) { caret_ = caret < text_.size() ? caret : text_.size(); }

private:
    std::string text_;
    std::size_t caret_ = 0;
    bool modified_ = false;
};

// What the menus and buttons of the panel offer. Shown: the entry is there at all; the rest are enabled states.
struct TWrapperCommands {
    bool InsertMenu = false; // the "&Insert" submenu with its separator
    bool TextPage = false;
    bool SizeRefs = false;   // the X and Y entries
    bool MainObject = false; // "&Main object..." and the generic main-object entry
    bool ReferenceBar = false, TemplateBar = false, ParameterBar = false;
    bool Cut = false, Copy = false;
    bool Undo = false;
    bool operator==(const TWrapperCommands &) const = default;
};

// The floating list of parameters or files: what the keys and the mouse make of it. It opens with its first entry
// current; Enter, a click or a double click on an entry accepts it; Escape, leaving the list or the program losing
// activation closes it without a choice.
class TFloatListModel {
public:
    enum class Event { Enter, Escape, Click, DoubleClick, FocusLost, Deactivated };
    explicit TFloatListModel(std::vector<std::string> items);
    const std::vector<std::string> &Items() const { return items_; }
    int Current() const { return current_; }
    void SetCurrent(int row);
    // Row matters only for clicks (-1: not on an entry, which leaves the list open).
    void Handle(Event event, int row = -1);
    bool Open() const { return open_; }
    // The accepted entry once closed; nothing when closed without a choice.
    std::optional<int> Chosen() const { return chosen_; }

private:
    std::vector<std::string> items_;
    int current_;
    bool open_ = true;
    std::optional<int> chosen_;
};

struct TFloatListRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TFloatListRect &) const = default;
};
// Where the floating list drops: just below the button (screen coordinates), above it when it would leave the
// screen at the bottom, shifted left when it would leave it at the right; 200 pixels wide and as high as
// min(entries, 10) items and a 2-pixel frame.
TFloatListRect PlaceFloatList(const TFloatListRect &button, const TFloatListRect &screen, int itemHeight, int count);

class TWrapperPanelModel {
public:
    enum class Source { Combo, LoadButton };
    static constexpr const char *kNone = "None";

    // ProgramFolder: where the "HtmlTemplates" folder lives. Editor: nil for the panel's own string editor.
    explicit TWrapperPanelModel(std::string programFolder, TWrapperEditor *editor = nullptr);

    std::string Caption;
    TWrapperKind Kind = TWrapperKind::wkNormal;
    std::string Directory;
    bool DirApp = false;
    bool IsPercent = false;
    bool Confirm = false;
    bool CanInsObj = false, CanInsDim = false, CanInsText = false;
    int SizeX = 70, SizeY = 70;
    // Asked before a template replaces the text; the answer allows it.
    std::function<bool(Source source)> OnChangeFile;
    // Asked for the object a reference points to: (subtype, value in and out). A cancelled pick leaves it as it was.
    TReferencePick OnGetRif;
    // The lists of the prototype kind (nothing fills them yet).
    std::vector<std::string> Parameters, Files;
    // The choice list over a reference's parameters or files: the model's items and preselection in, True and its
    // result when the user pressed OK.
    std::function<bool(TFlistModel &list)> OnChooseFromList;
    // Design mode: templates never ask and references are never inserted.
    bool DesignMode = false;

    const std::string &Mask() const { return mask_; }
    // A different mask splits into its patterns and refills the template list.
    void SetMask(const std::string &mask);
    const std::vector<std::string> &Patterns() const { return patterns_; }
    std::string Folder() const;

    // The template list: empty until a mask is set, then "None" and the template files.
    const std::vector<std::string> &Templates() const { return templates_; }
    int TemplateIndex() const { return templateIndex_; }
    void RefillTemplates();
    // A choice in the template list.
    void ChooseTemplate(int index);
    // "&Load...", "&Save..." and "Save". File errors reach the caller as std::runtime_error.
    void Load();
    void SaveAs();
    void Save();
    void LoadTemplateFile(const std::string &path);
    const std::string &CurrentTemplate() const { return currentTemplate_; }
    bool SaveVisible() const { return saveVisible_; }
    std::string FileLabel() const { return currentTemplate_.empty() ? "..." : currentTemplate_; }

    // The host's stream: nil leaves the editor empty; a stream too short for its prefix loads an empty text.
    void LoadFromStream(const std::string *stream);
    // 0 and the stream untouched while the text is not modified; else the stream rewritten and its size.
    std::size_t SaveToStream(std::optional<std::string> &stream) const;
    // The text cleared to a single blank, not modified.
    void ClearText();

    // A reference button: Generic inserts the value -1 without asking; otherwise the pick decides, and a value
    // below 0 inserts nothing. True when a reference was inserted.
    bool InsertReference(int subtype, bool generic);
    bool InsertParameter(int index);
    bool InsertFile(int index);
    // "&Properties..." on a reference: an object reference asks the pick again and takes its answer (a negative one
    // too); a parameter or file reference asks the choice list and takes the chosen index and entry ("Undef" for
    // none). True when the reference changed hands and its control is to be refreshed.
    bool EditReference(TReference &reference);
    // The menus' and buttons' state, given whether a page object is selected, whether the current box has a
    // selection, and whether the private document's undo list holds a step.
    TWrapperCommands Commands(bool objectSelected, bool textSelected, bool canUndo) const;

    // The object last chosen for a "main object" reference (-1: none yet), offered again by the next one; a host
    // keeps it as the main object of what it edits.
    std::int32_t MainObject() const { return lastMainObject_; }
    void SetMainObject(std::int32_t id) { lastMainObject_ = id; }

    TWrapperEditor &Editor() { return *editor_; }
    const TWrapperEditor &Editor() const { return *editor_; }
    bool Filling() const { return filling_; }

private:
    bool allowChange(Source source) const;
    bool insert(const TReference &reference);
    void writeTemplate(const std::string &path) const;

    std::string programFolder_;
    TStringWrapperEditor own_;
    TWrapperEditor *editor_;
    std::string mask_ = "*.*;";
    std::vector<std::string> patterns_{"*.*"};
    std::vector<std::string> templates_;
    int templateIndex_ = -1;
    int remembered_ = -1;
    bool filling_ = false;
    std::string currentTemplate_;
    bool saveVisible_ = false;
    std::int32_t lastMainObject_ = -1;
};

} // namespace wrapper
