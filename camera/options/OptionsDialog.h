// The options dialog without its widgets: the working copy of the profile that its pages edit, the record that a
// page changed something, and the save and apply that only OK after a change brings; the page base with the
// editing rules every page shares (the text remembered on entering a box, numbers clamped to a range).
#pragma once

#include "camera/profiles/ProfileRanges.h"
#include "camera/profiles/UserProfileUnit.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cam {

// The page kinds: what opens the dialog passes one.
enum TOptionsPageKind { opGeneral = 0, opUpload = 1, opImage = 2, opTimers = 3 };

// The caption for a page kind; kinds outside 0 .. 3 show the general page and its caption.
std::string OptionsCaption(int pageKind);
// The page a kind shows: 1 and 2 their own, every other kind the general page.
int OptionsPageShown(int pageKind);

class TOptionsDialog {
public:
    // Current is the program's profile; the working copy starts as its copy and never writes a file.
    TOptionsDialog(TUserProfile &current, int pageKind);

    TUserProfile &Current;
    const std::unique_ptr<TUserProfile> Working;
    const int PageKind;
    bool OptionsModified = false;

    // Saves the current profile (unset: its own Save) and applies it to the capture for a page kind (unset:
    // nothing).
    std::function<bool(TUserProfile &)> Save;
    std::function<void(int pageKind)> Apply;

    // A page goes away: a changed page marks the dialog's options changed.
    void PageFreed(bool pageModified)
    {
        if (pageModified)
            OptionsModified = true;
    }
    // The dialog closes; only OK after a change copies the working copy back, saves and applies. True then.
    bool Close(bool ok);
};

// What a page's view does after a box is left: the text it shows and whether the focus goes back to it.
struct TLeave {
    std::string Shown;
    bool KeepFocus = false;
    bool Stored = false;
};


// The base of the pages' models: the dialog the page belongs to, Modified, and the remembered text.
class TOptionPage {
public:
    virtual ~TOptionPage() = default;

    // Set when the page's view is put into a dialog; a page outside one fails on the first option it touches.
    TOptionsDialog *Dialog = nullptr;
    bool Modified = false;
    // The text a box had when it was entered (one per page).
    std::string Remembered;

    TUserProfile &Profile() const;
    // Fills the working copy's defaults the page shows; never sets Modified.
    virtual void Load() { Remembered.clear(); }

    // A check box or radio choice: stored only when it differs.
    void StoreFlag(bool &option, bool on);
    void StoreInt(std::int32_t &option, int value);

    // Leaving a box with Now: nothing when the trimmed text equals the remembered one; a number refused by the
    // digit rule (or below MinAccepted) brings the remembered text back with the focus; an accepted one is
    // clamped and stored. Marks the page modified and forgets the remembered text when it stores.
    TLeave LeaveNumber(const std::string &now, TRange range, std::int32_t &option, int minAccepted = 0);
    // The same for a plain text; Store gets the trimmed text.
    TLeave LeaveText(const std::string &now, const std::function<void(const std::string &)> &store);
    // A file name: refused with the file name error box when it holds a character a file name may not. With
    // NameOnly a folder typed before the name is let through (the caller keeps the name alone).
    TLeave LeaveFileName(const std::string &now, const std::function<void(const std::string &)> &store,
                         bool nameOnly = false);

    // Number boxes take digits and Backspace only.
    static bool NumberKeyAccepted(char key) { return (key >= '0' && key <= '9') || key == '\b'; }

protected:
    bool Unchanged(const std::string &trimmed) const { return trimmed == Remembered; }
    TLeave Refuse() const { return {Remembered, true, false}; }
    TLeave Accept(const std::string &shown);
};

std::string Trimmed(const std::string &text);
// The file-name part of a path (after the last "/" or "\").
std::string FileNamePart(const std::string &path);
// Name with the extension of its file-name part replaced by Ext (".jpg"), or added when it has none.
std::string ChangeFileExt(const std::string &name, const std::string &ext);

// "Program Options": the program-wide switches.
class TGenOptions : public TOptionPage {
public:
    // The boxes by their tag.
    enum Box {
        ConnectAtStart,
        ToolbarLgIcon,
        RegularToolbar,
        AutoLoadGallery,
        UpdateGallery,
        MinimizeToTray,
        BorderVisible,
        BoxCount
    };
    static constexpr TRange BorderRange = ranges::Border;

    // Folders inside it are kept relative (with its trailing "/"); ProgramFolder() unless a test sets it.
    std::string ProgramFolderPath;

    void Load() override;
    bool BoxValue(int tag) const;
    void SetBox(int tag, bool on);
    void SetMode(int mode);
    // The gallery folder as the box shows it.
    std::string FolderShown() const;
    TLeave LeaveBorderWidth(const std::string &now);
    TLeave LeaveFolder(const std::string &now);
    // "Browse": the folder dialog through the Prompter, starting at the box's folder; an accepted folder is
    // stored and returned as shown, nothing on Cancel.
    std::optional<std::string> Browse(const std::string &boxText);

private:
    std::string Folder() const;
    bool *BoxOption(int tag) const;
};

} // namespace cam
