// The styles dialog's logic in its three modes (every style of the document, modify one, create one): a working
// copy of the style that every control edits and that is stored into the real style on OK (or, in the list,
// when another style is chosen, with its undo entry); deleting a style with a replacement; unique names.
// Widget-free.
#pragma once

#include "document/uVekset.h"
#include "writer/dialogs/styles/StyleMeasures.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace styles {

// Object to object through the snapshot, as undo and the clipboard copy; the target keeps its number and kind.
void CopyStyle(const TVekoggetto &from, TVekoggetto &to);

// Style's name as Document keeps it: read in the code page of Style's own document, written in Document's; the
// letters Document's code page lacks, and no bytes, when it cannot hold them.
plat::CodePageText ImportedStyleName(TVekoggetto &style, TVekset &document);
// Stores Style into the document Document as a new style when no equal one is there: the name in Document's code
// page (ImportedStyleName), made unique (without regard to case), and the first free slot. Returns the registered
// copy; nil when an equal one exists or Document's code page cannot hold the name.
TVekoggetto *ImportStyle(const TVekoggetto &style, TVekset &document);

// Style text bits.
constexpr std::uint8_t kBold = 1, kItalic = 2, kUnderline = 4;

class TFstiliModel {
public:
    enum TMode : int { AllStyles = 0, Modify = 1, Create = 2 };
    static constexpr const char *kNoStyle = "StileDaMod must not be undef";
    static constexpr const char *kAskDelete = "Are you sure?\rYou will not undo.";
    static constexpr const char *kNoSuchStyle = "This style name doesn't exist";
    static constexpr const char *kUndoCaption = "Modify style: ";
    static constexpr std::size_t kNameLength = 32;
    static constexpr int kBullet = 10;

    explicit TFstiliModel(TVekset &document);
    ~TFstiliModel();

    TMode Mode = AllStyles;
    TVekoggetto *StyleToEdit = nullptr;
    TVekoggetto *PrototypeStyle = nullptr;
    int ModalResult = 0;
    bool WorkingChanged = false;
    std::string Caption;
    bool ListShown = false;
    bool NoteShown = false;
    std::string NameBox;

    // The example lays the sample out again in the working copy (after every edit but the name).
    std::function<void()> OnStyleChanged;
    // The page host lets go of its page while a style is deleted, and takes it again afterwards.
    std::function<void()> OnLeavePage;
    std::function<void()> OnShowPage;
    // The main window's document is marked modified.
    std::function<void()> OnModified;

    TVekset &Document() { return doc_; }
    TVekoggetto &Working() { return *working_; }
    const TVekoggetto &Working() const { return *working_; }

    // Fills the dialog for its mode; False after the error box of mode 1 without a style.
    bool Show();
    // The live styles of the document in slot order, as the list shows them.
    std::vector<TVekoggetto *> ListStyles() const;

    // ---- edits of the working copy
    void SetName(const std::string &text);
    void SetFontName(const std::string &name);
    void SetTextAttributes(int size, std::uint8_t bits, std::uint32_t colour);
    void SetLinkAttributes(int size, std::uint8_t bits, std::uint32_t colour);
    // "Apply": the link size follows the font size when checked, -1 (links keep the text size) when not.
    void SetLinkSizeApplied(bool on);
    void SetAlignment(int alignment);
    void SetBullet(bool bullet);
    void SetUnit(int unit);
    int Unit() const;
    // The six lengths in the style's unit, and all six taken back from the boxes.
    std::array<double, kLengthCount> Lengths() const;
    void SetLengths(const std::array<double, kLengthCount> &values);
    // "Interline": the line height from the font size when checked, automatic when not.
    void SetInterline(bool on);
    bool Interline() const;

    // ---- the list (mode 0)
    // Another line chosen: a changed working copy goes into the style being edited with its undo entry first.
    void ChooseStyle(TVekoggetto *style);
    struct TDeletion {
        bool Deleted = false;
        // The question and the replacement were answered: the example started afresh and the first style is
        // to be chosen again.
        bool Answered = false;
        int ChangedPages = 0; // pages whose paragraphs changed; the list line goes only then
    };
    // A style renamed in the list (its caption edited in place): the working copy of that style takes the new name
    // too, so that storing it later keeps the name; the document is modified.
    void StyleRenamed(TVekoggetto &style);
    // Deletes Style after the question and the replacement's name; slots 0 and 1 are never removed.
    TDeletion DeleteStyle(TVekoggetto *style);

    // ---- closing
    // Stores the working copy (a new style when there is none to edit) and registers it. ModalResult 1.
    void Ok();
    void Cancel() { ModalResult = 2; }

private:
    void changed();
    void storeWorking(TVekoggetto &style);
    TVekset &doc_;
    std::unique_ptr<TVekoggetto> working_;
};

} // namespace styles
