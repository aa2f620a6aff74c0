/*
 * Holds the wizard's state apart from its window: the step, the page content, the chosen server
 * and the flags for buttons and texts. User actions change these fields and call changed, which
 * lets the window redraw through OnChanged. Upload saves the page through MakePage and hands the
 * saved names to upload_, whose callbacks write progress and outcome back into the same fields.
 * Done decides whether closing still asks a question.
 */
#include "tessel/WizardModel.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/Passwords.h"

#include "camera/profiles/ProfileText.h"
#include "camera/profiles/UserProfileUnit.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <filesystem>

namespace tessel {

namespace {

void Inform(const std::string &text, plat::MsgIcon icon = plat::MsgIcon::Information)
{
    plat::prompter().message({kWizardTitle, text, icon, plat::MsgButtons::Ok});
}

// Returns the id of the button pressed. Callers compare with IdYes, so No, Cancel and a closed box
// all count as a refusal.
int Ask(const std::string &text, plat::MsgButtons buttons = plat::MsgButtons::YesNo)
{
    return plat::prompter().message({kWizardTitle, text, plat::MsgIcon::Question, buttons});
}

const char *KindName(TPageKind kind)
{
    switch (kind) {
    case TPageKind::Standard: return "Standard HTML Page";
    case TPageKind::Popup: return "Pop-Up HTML Page";
    case TPageKind::Buddies: return "Buddies Page";
    }
    return "";
}

// The server names of the list: every block's opening line "<name>" (a closing "</name>" and any other line,
// such as a password that happens to hold "<", give none), each once, sorted as the drop-down list shows them.
std::vector<std::string> ServerNamesOf(const cam::TUserProfile &profile)
{
    cam::TStrings names;
    cam::ListServerNames(profile, names);
    // Duplicates are dropped by exact comparison, so names that differ in case stay separate
    // entries.
    std::vector<std::string> out;
    for (const std::string &n : names)
        if (std::none_of(out.begin(), out.end(), [&](const std::string &o) { return o == n; }))
            out.push_back(n);
    std::sort(out.begin(), out.end(),
              [](const std::string &a, const std::string &b) { return plat::compareText(a, b) < 0; });
    return out;
}

} // namespace

TWizardModel::TWizardModel() : profile_(cam::TUserProfile::CreateFromFile("", 1))
{
    // The wizard only reads the profile.
    profile_->SaveEnabled = false;
    Content.Width = profile_->CaptureWidth;
    Content.Height = profile_->CaptureHeight;
    // The profile's interval is turned into milliseconds for the page: 30 becomes 30000.
    Content.PeriodMs = profile_->FTPUploadInterval * 1000;
    Content.ImageAddress = profile_->FTPFileName();
    CaptionLine = LoadStr(kStartText);
    upload_.OnProgress = [this](const std::string &message) {
        Progress = "Progress: " + message;
        changed();
    };
    // The box is unchecked as the link page starts on its way, not when the upload ends.
    upload_.OnLinkPageSent = [this] {
        Content.AddButton = false;
        changed();
    };
    // Runs before OnEnded, while the upload still counts as running, so the buttons are restored
    // afterwards.
    upload_.OnSucceeded = [this](bool linkPageSent) {
        UploadCaption = "&Upload Successful";
        if (OnBeep)
            OnBeep();
        changed();
        if (Content.Kind == TPageKind::Popup && linkPageSent)
            Inform(FillTemplate(LoadStr(kPopupNote), {Content.PageName, upload_.Target().Folder}));
    };
    upload_.OnEnded = [this](TUploadEnd) {
        // A login or folder entered during the upload serves the rest of the run.
        const TUploadTarget &used = upload_.Target();
        Target.UserName = used.UserName;
        Target.Password = used.Password;
        Target.PasswordFault = used.PasswordFault;
        // The folder lives in the model's own Folder field, which targetNow copies into the
        // target; Target.Folder is not the one to update.
        Folder = used.Folder;
        TerminateVisible = false;
        UploadEnabled = true;
        UploadVisible = true;
        AnimationRunning = false;
        changed();
    };
}

TWizardModel::~TWizardModel()
{
    // Detached first, since StopUpload on a running upload sends a last message and OnEnded, which
    // would call into a model being destroyed.
    upload_.OnEnded = nullptr;
    upload_.OnProgress = nullptr;
    upload_.StopUpload();
}

void TWizardModel::changed()
{
    if (OnChanged)
        OnChanged();
}

// Maps the step to a panel. The buddies kind has one step more: steps 0 to 3 give Start, Page,
// Buddies, Done, while the other kinds reach Done at step 2.
TPanel TWizardModel::Panel() const
{
    if (Step <= 0)
        return TPanel::Start;
    if (Step == 1)
        return TPanel::Page;
    if (Content.Kind == TPageKind::Buddies && Step == 2)
        return TPanel::Buddies;
    return TPanel::Done;
}

void TWizardModel::FormShow()
{
    ServerNames = ServerNamesOf(*profile_);
    // With no servers listed nothing is chosen and Server stays as it was; Upload checks for an
    // empty one.
    if (!ServerNames.empty())
        ChooseServer(profile_->FTPDefaultServer.empty() ? std::string("Default") : profile_->FTPDefaultServer);
    changed();
}

void TWizardModel::ChooseKind(int tag)
{
    // Tag 3 is the code view, not a page kind: Content keeps its kind and values, and Next shows
    // the code made from them.
    if (tag == 3) {
        CodeChosen = true;
        changed();
        return;
    }
    CodeChosen = false;
    // Clamping keeps the cast within TPageKind: a tag of 7 becomes 2, Buddies, and -1 becomes 0,
    // Standard.
    Content.Kind = static_cast<TPageKind>(std::clamp(tag, 0, 2));
    Done = false;
    // A new kind brings its own default name and the profile's image address, so what was entered
    // for these two is dropped.
    Content.PageName = DefaultPageName(Content.Kind);
    Content.ImageAddress = profile_->FTPFileName();
    Content.AddButton = false;
    changed();
}

// Copies one server block of the profile into Target, Folder and Content. False, with a message
// and everything left as it was, when the list has no such block.
bool TWizardModel::ChooseServer(const std::string &name)
{
    const cam::TStrings &list = profile_->FTPServerList;
    const auto block = std::find_if(list.begin(), list.end(),
                                    [&](const std::string &line) { return plat::sameText(line, "<" + name + ">"); });
    if (block == list.end()) {
        Inform("Unable to locate user information \"" + name + "\". Try to reopen the wizard.");
        return false;
    }
    // Line n after the name line; a block cut short reads as empty values.
    const auto value = [&](int n) { return cam::ServerBlockValue(list, static_cast<int>(block - list.begin()), n); };
    Server = name;
    Target.Host = value(1);
    Target.UserName = value(2);
    std::string why;
    // A password that cannot be recalled must leave a non-empty fault, since that is what makes
    // the upload ask for a login. If no reason came back, a fixed text stands in; a recalled but
    // empty password gives no fault.
    const std::optional<std::string> password = cam::TryRecallPassword(value(3), why);
    Target.Password = password.value_or("");
    Target.PasswordFault = password ? std::string() : why.empty() ? std::string("the keyring gave nothing") : why;
    Folder = value(4);
    Target.Port = value(5);
    Target.Proxy = value(7);
    Target.UseProxy = cam::IsFlagOne(value(8));
    Target.RequireEncryption = cam::IsFlagOne(value(cam::kRequireEncryptionLine));
    Target.TrustedCertificate = cam::ServerValue(list, name, cam::kCertificateKey);
    Target.CaFile = cam::ProfileCodec().DecodeUtf8(cam::ServerValue(list, name, cam::kCaFileKey));
    const std::string image = value(9);
    // A block without an image name falls back to "webcam.jpg", so the page always has a picture
    // to point to.
    Content.ImageAddress = image.empty() ? std::string("webcam.jpg") : image;
    Content.PageName = DefaultPageName(Content.Kind);
    changed();
    return true;
}

// Keeps the name as typed, apart from replacing an empty one; the check for forbidden characters
// waits for LeavePageName.
void TWizardModel::EditPageName(const std::string &name)
{
    Content.PageName = name.empty() ? LoadStr(kDefaultPageName) : name;
}

void TWizardModel::LeavePageName()
{
    // Tested before the name is corrected, because afterwards the bad character is gone and the
    // user would not learn why the name changed.
    if (HasBadNameCharacter(Content.PageName))
        Inform(LoadStr(kBadNameText), plat::MsgIcon::Error);
    Content.PageName = CheckedPageName(Content.PageName, Content.Kind);
    changed();
}

void TWizardModel::SetDaraDad(bool on)
{
    DaraDad = on;
    if (on) {
        Inform(
            "You must have Dara Dad configured to use Dara Dad Image. \nTo setup Dara Dad, go to the menu Settings > "
            "FTP Settings > Dara Dad tab.");
        // The picture then comes from the address and port in the profile. Switching off returns
        // to the profile's file name, not to the address used before.
        Content.ImageAddress = "http://" + profile_->IPAddress + ":" + std::to_string(profile_->LocalIPPort);
    } else {
        Content.ImageAddress = profile_->FTPFileName();
    }
    changed();
}

void TWizardModel::PickBackground()
{
    // A cancelled colour box gives no value, and the old colour stays.
    if (const auto c = plat::prompter().color({"Background Color", Content.Background})) {
        Content.Background = *c;
        changed();
    }
}

void TWizardModel::PickTextColor()
{
    if (const auto c = plat::prompter().color({"Text Color", Content.TextColor})) {
        Content.TextColor = *c;
        changed();
    }
}

// Derives the visible and enabled state from Step and Content.Kind, so it must run after either
// Step change and before changed.
void TWizardModel::showPanelState()
{
    const bool popup = Content.Kind == TPageKind::Popup;
    HeaderFieldsVisible = !popup;
    ButtonBoxVisible = !popup;
    if (Step == 0) {
        CaptionLine = LoadStr(kStartText);
        CaptionBold = false;
    } else {
        CaptionLine = KindName(Content.Kind);
        CaptionBold = true;
    }
    BackEnabled = Step > 0;
    const bool done = Panel() == TPanel::Done;
    NextEnabled = !done;
    if (done) {
        UploadVisible = true;
        UploadEnabled = true;
    } else if (UploadVisible) {
        // The caption is reset on leaving the last panel, so "&Upload Successful" does not greet
        // the user on returning.
        UploadVisible = false;
        UploadCaption = "&Upload Web Page";
    }
}

void TWizardModel::Next()
{
    if (CodeChosen) {
        // Seeing the code counts as a finished job: closing then asks nothing. The step does not
        // move.
        Done = true;
        ShowHtmlCode();
        return;
    }
    // Step stops growing at the last panel; otherwise Back would need several presses to leave it.
    if (Panel() == TPanel::Done)
        return;
    ++Step;
    showPanelState();
    changed();
}

void TWizardModel::Back()
{
    if (Step == 0)
        return;
    --Step;
    showPanelState();
    changed();
}

bool TWizardModel::MakePage()
{
    // The name is checked again here, whatever way the field was left, so the page never lands outside "Html".
    LeavePageName();
    if (Content.Kind == TPageKind::Popup)
        Content.AddButton = false;
    const std::vector<TPageFile> files = MakePageFiles(Content);
    const bool saved = SavePageFiles(HtmlFolder(), files);
    // Emptied before the result is known, so a failed save leaves no names of an earlier page. The
    // order of the files is kept, because the upload takes the second name as the link page.
    savedNames_.clear();
    if (saved)
        for (const TPageFile &f : files)
            savedNames_.push_back(f.Name);
    if (!saved)
        Inform("Unable to save the " + Content.PageName + " web file.");
    Done = saved;
    return saved;
}

// Built from the current content in memory; no file is written.
void TWizardModel::ShowHtmlCode()
{
    const std::string code = MakeCodeView(Content);
    if (OnShowCode)
        OnShowCode(code);
}

void TWizardModel::Upload()
{
    if (upload_.Running())
        return;
    // Without a server there is nowhere to send the page: the button is disabled and nothing is
    // saved.
    if (Server.empty()) {
        UploadEnabled = false;
        Done = true;
        changed();
        return;
    }
    UploadEnabled = true;
    UploadCaption = "&Upload Web Page";
    std::error_code ec;
    // The error_code form does not throw; a check that fails counts as "no such file", and no
    // question is asked.
    if (std::filesystem::exists(HtmlFolder() + Content.PageName, ec) &&
        Ask(FillTemplate("Do you want to overwrite %s?", {Content.PageName})) != plat::IdYes) {
        changed();
        return;
    }
    if (!MakePage()) {
        changed();
        return;
    }
    // The flags are set before Start, because an upload can end inside it, for instance when the
    // login is cancelled. OnEnded then resets them; set afterwards, they would show an ended
    // upload as running.
    UploadEnabled = false;
    TerminateVisible = true;
    ProgressVisible = true;
    AnimationRunning = true;
    Done = true;
    changed();
    upload_.Start(targetNow(), HtmlFolder(), savedNames_);
}

TUploadTarget TWizardModel::targetNow() const
{
    TUploadTarget t = Target;
    t.Folder = Folder;
    return t;
}

void TWizardModel::TerminateUpload()
{
    // The upload may end while the question is open; StopUpload then finds nothing running and
    // reports no second end.
    if (Ask("Do you wish to terminate the current upload session?", plat::MsgButtons::YesNoCancel) == plat::IdYes)
        upload_.StopUpload();
}

bool TWizardModel::CanClose()
{
    // Asked to end from outside (a logout, a service stop): closing asks nothing and stops a running upload.
    if (plat::EndAskedFromOutside()) {
        if (upload_.Running() || upload_.Connected())
            upload_.StopUpload();
        return true;
    }
    // Asked before the Done question, and a yes here closes at once, so the user answers one
    // question at most.
    if (upload_.Running() || upload_.Connected()) {
        if (Ask("The Upload client is still connected, do you want to exit?") != plat::IdYes)
            return false;
        upload_.StopUpload();
        return true;
    }
    if (!Done && Ask("Are you sure you want to exit?") != plat::IdYes)
        return false;
    return true;
}

} // namespace tessel
