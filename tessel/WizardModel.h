// The page wizard's window without widgets: the camera profile it reads (never writes), the page kind and the step
// through the kind's pages, the server and its connection values, the fields, the state of every button the window
// shows, making and saving the page, the code view, the upload and the closing questions. The window is a thin view
// that shows this state and forwards clicks.
#pragma once

#include "camera/profiles/FtpServerList.h"
#include "tessel/PageMaker.h"
#include "tessel/PageUpload.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cam {
class TUserProfile;
}

namespace tessel {

enum class TPanel { Start, Page, Buddies, Done };

class TWizardModel {
public:
    // Reads "DefaultPro.wcp" in the camera folder's "User" folder (its start values when it is missing or unreadable).
    TWizardModel();
    ~TWizardModel();
    TWizardModel(const TWizardModel &) = delete;
    TWizardModel &operator=(const TWizardModel &) = delete;

    // The window is shown: the server list is filled and the profile's default server chosen.
    void FormShow();

    // Clicking a radio button of the start page: 0 standard, 1 pop-up, 2 buddies, 3 the code view.
    void ChooseKind(int tag);
    // False, after an information box, when the profile holds no block of that name.
    bool ChooseServer(const std::string &name);
    void SetFolder(const std::string &folder) { Folder = folder; }
    void EditPageName(const std::string &name);
    // Leaving the page-name field: a name a file cannot have is refused with an error box.
    void LeavePageName();
    void SetDaraDad(bool on);
    void PickBackground();
    void PickTextColor();
    void Next();
    void Back();
    // Builds and saves the page's files in the "Html" folder; False, after an information box, when saving failed.
    bool MakePage();
    void ShowHtmlCode();
    // "&Upload Web Page" and "Terminate Upload".
    void Upload();
    void TerminateUpload();
    // The closing questions: False keeps the wizard open.
    bool CanClose();

    // What the page is made of (titles, colours, buddies, kind, page name, image address and metrics).
    TPageContent Content;
    bool CodeChosen = false;
    int Step = 0;
    TPanel Panel() const;

    // The window's state.
    std::string CaptionLine;
    bool CaptionBold = false;
    bool BackEnabled = false, NextEnabled = true;
    bool UploadVisible = false, UploadEnabled = true;
    std::string UploadCaption = "&Upload Web Page";
    bool HeaderFieldsVisible = true, ButtonBoxVisible = true;
    bool TerminateVisible = false, ProgressVisible = false, AnimationRunning = false;
    std::string Progress; // the whole line, "Progress: " included
    bool DaraDad = false;
    bool Done = false;
    std::vector<std::string> ServerNames;
    std::string Server;
    std::string Folder;
    TUploadTarget Target; // the chosen server's connection values (Folder aside)

    // Anything above changed.
    std::function<void()> OnChanged;
    // The code view's window (modal) with the text to show.
    std::function<void(const std::string &code)> OnShowCode;
    std::function<void()> OnBeep;

    TPageUpload &Uploader() { return upload_; }
    const cam::TUserProfile &Profile() const { return *profile_; }

private:
    void changed();
    void showPanelState();
    TUploadTarget targetNow() const;

    std::unique_ptr<cam::TUserProfile> profile_;
    std::vector<std::string> savedNames_; // the files MakePage saved last, the page first
    TPageUpload upload_;
};

} // namespace tessel
