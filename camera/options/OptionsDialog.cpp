/*
 * Keeps the options being edited in a working copy of the profile and decides at closing whether
 * they reach the live one. A page writes into that copy through Profile(): ticks and choices by
 * the Store methods, typed text by the Leave methods, which compare it with Remembered, check it,
 * store it and tell the view what to show. A stored change sets the page's Modified; PageFreed
 * carries that into OptionsModified, so it has to run before Close, which copies back, saves and
 * applies, or drops the copy.
 */
#include "camera/options/OptionsDialog.h"

#include "camera/capture/CapturePipeline.h"
#include "camera/profiles/FormUtils.h"
#include "camera/profiles/Passwords.h"
#include "platform/Prompter.h"

#include <QDir>

#include <stdexcept>

namespace cam {

std::string OptionsCaption(int pageKind)
{
    switch (pageKind) {
    case opUpload: return "Upload Settings";
    case opImage: return "Image Settings";
    case opTimers: return "Camera Timers";
    default: return "Program Options";
    }
}

int OptionsPageShown(int pageKind)
{
    return pageKind == opUpload || pageKind == opImage ? pageKind : opGeneral;
}

TOptionsDialog::TOptionsDialog(TUserProfile &current, int pageKind)
    : Current(current), Working(std::make_unique<TUserProfile>()), PageKind(pageKind)
{
    Working->Assign(current);
    Working->SaveEnabled = false;
}

bool TOptionsDialog::Close(bool ok)
{
    if (!ok || !OptionsModified) {
        // The passwords typed into the dialog went into the keyring as they were typed; dropped, they go again.
        std::set<std::string> typed = Working->KeyringMarkers();
        // Markers the live profile also holds are spared: with a and b in the working copy and a
        // in the live one, only b is forgotten.
        for (const std::string &marker : Current.KeyringMarkers())
            typed.erase(marker);
        ForgetPasswords(typed);
        return false;
    }
    Current.Assign(*Working);
    // Set after the copy, so the working copy's own false cannot be what the live profile is left
    // with.
    Current.SaveEnabled = true;
    if (Save)
        Save(Current);
    else
        Current.Save();
    if (Apply)
        Apply(PageKind);
    return true;
}

TUserProfile &TOptionPage::Profile() const
{
    if (!Dialog)
        throw std::logic_error("ParentDlg is nil!");
    return *Dialog->Working;
}

void TOptionPage::StoreFlag(bool &option, bool on)
{
    if (option != on) {
        option = on;
        Modified = true;
    }
}

void TOptionPage::StoreInt(std::int32_t &option, int value)
{
    if (option != value) {
        option = value;
        Modified = true;
    }
}

TLeave TOptionPage::Accept(const std::string &shown)
{
    // The remembered text is emptied because the box may keep the focus: entered at 5 and stepped
    // by its arrows to 6 and back to 5, it would otherwise look unchanged at the last step, and 6
    // would stay stored.
    Modified = true;
    Remembered.clear();
    return {shown, false, true};
}

TLeave TOptionPage::LeaveNumber(const std::string &now, TRange range, std::int32_t &option, int minAccepted)
{
    const std::string text = Trimmed(now);
    if (Unchanged(text))
        return {now};
    const int n = StrToIntOrMinusOne(text);
    // The refusal comes before the clamp: an entry below minAccepted brings the old text back,
    // while one past the top of the range is accepted and pulled in. With a range of 1 to 20, 50
    // is stored and shown as 20.
    if (n < 0 || n < minAccepted)
        return Refuse();
    option = range.Clamp(n);
    return Accept(std::to_string(option));
}

TLeave TOptionPage::LeaveText(const std::string &now, const std::function<void(const std::string &)> &store)
{
    const std::string text = Trimmed(now);
    if (Unchanged(text))
        return {now};
    store(text);
    return Accept(now);
}

TLeave TOptionPage::LeaveFileName(const std::string &now, const std::function<void(const std::string &)> &store,
                                  bool nameOnly)
{
    const std::string text = Trimmed(now);
    if (Unchanged(text))
        return {now};
    if (!IsValidFileName(nameOnly ? FileNamePart(text) : text)) {
        plat::prompter().message({"", kInvalidFileNameMessage, plat::MsgIcon::Error, plat::MsgButtons::Ok});
        return Refuse();
    }
    store(text);
    return Accept(now);
}

std::string Trimmed(const std::string &text)
{
    std::size_t b = 0, e = text.size();
    // Compared as unsigned: where char is signed, bytes from 0x80 up would be negative and letters
    // beyond ASCII would be cut off as blanks.
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return text.substr(b, e - b);
}

std::string FileNamePart(const std::string &path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ChangeFileExt(const std::string &name, const std::string &ext)
{
    const auto slash = name.find_last_of("/\\");
    const auto dot = name.rfind('.');
    // A dot before the last slash belongs to a folder: "a.b/c" with ".jpg" becomes "a.b/c.jpg",
    // while "shot.png" becomes "shot.jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + ext;
    return name.substr(0, dot) + ext;
}

// The general page.

std::string TGenOptions::Folder() const
{
    return ProgramFolderPath.empty() ? ProgramFolder() : ProgramFolderPath;
}

void TGenOptions::Load()
{
    TUserProfile &p = Profile();
    // Written directly, not through a Store method, so merely opening the page does not count as a
    // change; the default reaches the live profile only when OK follows some other change.
    if (p.GrabFolder.empty())
        p.GrabFolder = "Grabs";
    TOptionPage::Load();
}

bool *TGenOptions::BoxOption(int tag) const
{
    TUserProfile &p = Profile();
    switch (tag) {
    case ConnectAtStart: return &p.ConnectAtStart;
    case ToolbarLgIcon: return &p.ToolbarLgIcon;
    case RegularToolbar: return &p.RegularToolbar;
    case AutoLoadGallery: return &p.AutoLoadGallery;
    case UpdateGallery: return &p.UpdateGallery;
    case MinimizeToTray: return &p.MinimizeToTray;
    case BorderVisible: return &p.BorderVisible;
    default: return nullptr;
    }
}

bool TGenOptions::BoxValue(int tag) const
{
    const bool *option = BoxOption(tag);
    return option && *option;
}

void TGenOptions::SetBox(int tag, bool on)
{
    if (bool *option = BoxOption(tag))
        StoreFlag(*option, on);
}

void TGenOptions::SetMode(int mode)
{
    StoreInt(Profile().WebCamMode, mode);
}

std::string TGenOptions::FolderShown() const
{
    return MakeProgramRelative(Profile().GrabFolder, Folder());
}

TLeave TGenOptions::LeaveBorderWidth(const std::string &now)
{
    return LeaveNumber(now, BorderRange, Profile().BorderWidth);
}

TLeave TGenOptions::LeaveFolder(const std::string &now)
{
    const TLeave leave =
        LeaveText(now, [this](const std::string &text) { Profile().GrabFolder = MakeProgramRelative(text, Folder()); });
    return leave.Stored ? TLeave{FolderShown(), false, true} : leave;
}

std::optional<std::string> TGenOptions::Browse(const std::string &boxText)
{
    std::string start = Trimmed(boxText);
    // A relative entry is joined to the program folder without a separator, which relies on
    // Folder() ending in one. An empty entry starts at the program folder itself.
    if (start.empty() || QDir::isRelativePath(QString::fromStdString(start)))
        start = Folder() + start;
    if (!QDir(QString::fromStdString(start)).exists())
        start = Folder();
    const auto chosen = plat::prompter().folder({"", start});
    if (!chosen)
        return std::nullopt;
    Profile().GrabFolder = MakeProgramRelative(*chosen, Folder());
    Modified = true;
    Remembered.clear();
    return FolderShown();
}

} // namespace cam
