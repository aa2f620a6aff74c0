// The main window as the automation objects see it: what the application object and the settings object ask of
// the window, its capture device and its actions. The window implements it; tests use a small fake.
//
// A call from outside the program (over the session bus) may not ask anything on the program's screen: nobody there
// expects the question, and the caller would wait until someone answered it. While such a call runs the host
// refuses every question and window (a question is answered as cancelled, a window closed at once, another program
// not started) and keeps what it refused, for the caller's error. A box that only tells something (its one button
// is OK) asks nothing: its text goes to the events list instead, and a warning or an error told so is the call's
// failure. Work the call starts that ends later (an upload) asks nothing either; the caller hears how it ended.
#pragma once

#include "camera/automation/MenuTree.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace cam {

class TAutomationHost {
public:
    TAutomationHost();
    virtual ~TAutomationHost();
    TAutomationHost(const TAutomationHost &) = delete;
    TAutomationHost &operator=(const TAutomationHost &) = delete;

    // A call from outside the program begins and ends (calls may nest); End tells what was refused during the
    // call ("the folder chooser \"...\"", joined by "; ") and the first warning or error it was told, each ""
    // when there was none.
    struct TRemoteCallEnd {
        std::string Refused;
        std::string Failure;
    };
    void BeginRemoteCall();
    TRemoteCallEnd EndRemoteCall();
    bool InRemoteCall() const;
    // Something that would have shown on the screen during a remote call.
    void Refused(const std::string &what);
    // During a remote call: What (a window, a question) is refused and true; the command stops before it changes
    // anything. False otherwise.
    bool RefuseInRemoteCall(const std::string &what);
    // A box with only an OK button during a remote call: the events list gets its text (UTF-8), and a warning or
    // an error becomes the call's failure.
    void Noticed(const std::string &text, bool failure);
    // Work a remote call starts that goes on after the call's body (an upload) and asks nothing meanwhile. Asked as
    // it starts: during a remote call, what the work calls once as it ends, with why it failed ("" when it went
    // through); null outside one, for work of the user or the timers.
    std::function<void(const std::string &failure)> RemoteWorkStarted();
    // Right after the outermost EndRemoteCall: Done hears the end of the work that call started, at once when it
    // has ended already; false (Done is dropped) when the call started none.
    bool AwaitRemoteWork(std::function<void(const std::string &failure)> done);

    virtual TMenuTree &MainMenu() = 0;
    // The window itself, parent of add-ins' windows; null without widgets.
    virtual QWidget *MainWidget() { return nullptr; }

    // Capture device and pipeline.
    virtual bool GrabFrameAndSave(const std::string &fileName) = 0;
    virtual bool ConnectDefaultCamera() = 0;
    virtual bool ConnectCamera(int index) = 0;
    virtual void DisconnectCamera() = 0;
    virtual int DeviceIndex() const = 0;
    virtual std::vector<std::string> DeviceNames() const = 0;
    virtual int DefaultCameraIndex() const = 0;
    virtual void CaptureAndDeliver(int captureType) = 0;
    // The current frame loaded into the imaging picture; a null image when there is none.
    virtual QImage LoadFrameIntoImage() = 0;
    // One file to the current FTP server under its own name; the outcome comes as events.
    virtual void UploadFile(const std::string &localName) = 0;
    // The capture device's property of that name (the settings' puts that reach the device); a frame size the
    // connected camera offers is taken at once.
    virtual void SetCaptureProperty(const std::string &name, const QVariant &value) = 0;
    // The frame sizes the capture device offers; empty when it names none.
    virtual std::vector<QSize> FrameSizes() const = 0;

    // The window.
    virtual void BringToFront() = 0;
    virtual void SendToBack() = 0;
    virtual QRect Bounds() const = 0;
    virtual void SetBounds(const QRect &bounds) = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool ProgressBarVisible() const = 0;
    virtual void SetProgressBarVisible(bool visible) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual bool BrowseForFolder(std::string &path, const std::string &title) = 0;
    // False for a file that is not there; a file there that is no profile throws, saying why, and changes nothing.
    virtual bool OpenUserProfileFile(const std::string &fileName) = 0;
    virtual bool NewUserProfile(const std::string &fileName) = 0;

    // Actions the settings reach: the View Gallery and FTP on/off actions run as if the user chose them.
    virtual bool GalleryActionChecked() const = 0;
    virtual void ExecuteGalleryAction(bool checkedBefore) = 0;
    virtual bool FtpActionChecked() const = 0;
    virtual void ExecuteFtpAction() = 0;
    virtual void UpdateCaption(bool profileInTitle) = 0;
    virtual void SetToolbarFlat(bool flat) = 0;
    virtual void LoadGallery(const std::string &folder) = 0;
    virtual void ApplyGalleryAlignment() = 0;
    virtual void SetGallerySize(int width, int height) = 0;
    // The folder LoadGallery(folder) scans, made absolute; when it does not exist, LoadGallery asks for another.
    virtual std::string GalleryFolderPath(const std::string &folder) const = 0;
    // The gallery holds its pictures: showing it scans nothing.
    virtual bool GalleryLoaded() const = 0;

protected:
    // The window keeps its own windows off the screen while On: each one shown meanwhile is closed at once and told
    // through Refused.
    virtual void RefuseWindows(bool on) {}

private:
    struct TRemote;
    std::unique_ptr<TRemote> remote_;
};

// During a remote call, a scan of the gallery folder Folder that would ask for another folder (it does not exist)
// fails first with the folder's name (com::ComError), so that nothing changes; otherwise nothing happens.
void RefuseMissingGalleryFolder(TAutomationHost &host, const std::string &folder);

} // namespace cam
