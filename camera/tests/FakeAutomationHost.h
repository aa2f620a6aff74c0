// A main window for the automation tests: a small menu, bounds, actions and a log of what was asked.
#pragma once

#include "camera/automation/AutomationHost.h"

#include <QImage>

#include <string>
#include <vector>

namespace cam_test {

// Plays the main window behind TAutomationHost, so automation code can be driven without a real
// window, camera or upload. Requests such as grabbing, uploading or moving to the front add a line
// to log, while state such as bounds, visibility and the chosen camera is kept in public members
// that the getters read back. A test sets the answers it needs first (devices, frame,
// browseAnswer, onCapture), runs the automation code, then checks log and the members. The
// constructor builds the menu, so its positions are fixed before a test starts.
class TFakeHost : public cam::TAutomationHost {
public:
    TFakeHost()
    {
        for (const char *caption : {"&File", "&View", "&AddIns"}) {
            cam::TMenuItem &item = tree.NewItem(false);
            item.SetCaption(caption);
            tree.Root().Add(item);
        }
        // Positions follow the order of adding: 0 is &File, 1 is &View, 2 is &AddIns. A caption
        // put before &View would send the entries below to another menu.
        cam::TMenuItem &view = *tree.Root().Item(1);
        // The "-" entry takes a position like the others, so &Preview is item 4 of this menu, not
        // 3.
        for (const char *caption : {"&Toolbar", "&Status Bar", "&Gallery", "-", "&Preview"}) {
            cam::TMenuItem &item = tree.NewItem(false);
            item.SetCaption(caption);
            view.Add(item);
        }
    }

    cam::TMenuTree &MainMenu() override { return tree; }
    bool GrabFrameAndSave(const std::string &fileName) override
    {
        log.push_back("Grab " + fileName);
        return true;
    }
    bool ConnectDefaultCamera() override { return ConnectCamera(0); }
    bool ConnectCamera(int index) override
    {
        // The index is not checked against devices: a test may connect camera 2 with an empty list
        // and read 2 back.
        deviceIndex = index;
        return true;
    }
    void DisconnectCamera() override { deviceIndex = -1; }
    int DeviceIndex() const override { return deviceIndex; }
    std::vector<std::string> DeviceNames() const override { return devices; }
    int DefaultCameraIndex() const override { return -1; }
    void CaptureAndDeliver(int captureType) override
    {
        // Calling an empty std::function throws std::bad_function_call, so a test that sets no
        // onCapture gets a capture that does nothing.
        if (onCapture)
            onCapture(captureType);
    }
    QImage LoadFrameIntoImage() override { return frame; }
    void UploadFile(const std::string &localName) override { log.push_back("Upload " + localName); }
    void SetCaptureProperty(const std::string &name, const QVariant &value) override
    {
        log.push_back(name + "=" + value.toString().toStdString());
    }
    std::vector<QSize> FrameSizes() const override { return frameSizes; }
    void BringToFront() override { log.push_back("Front"); }
    void SendToBack() override { log.push_back("Back"); }
    QRect Bounds() const override { return bounds; }
    void SetBounds(const QRect &r) override
    {
        bounds = r;
        // Counts calls, not changes: setting the same rectangle twice adds 2, which bounds alone
        // could not show.
        ++boundsSet;
    }
    bool Visible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    bool ProgressBarVisible() const override { return progressVisible; }
    void SetProgressBarVisible(bool v) override { progressVisible = v; }
    void SetProgressPosition(int p) override { progress = p; }
    bool BrowseForFolder(std::string &path, const std::string &) override
    {
        // An empty browseAnswer plays a user who cancels: the result is false and the caller's
        // path keeps its value.
        if (browseAnswer.empty())
            return false;
        path = browseAnswer;
        return true;
    }
    bool OpenUserProfileFile(const std::string &) override { return true; }
    bool NewUserProfile(const std::string &) override { return true; }
    bool GalleryActionChecked() const override { return galleryChecked; }
    void ExecuteGalleryAction(bool checkedBefore) override
    {
        // The action toggles its check and shows the gallery by it.
        galleryChecked = !checkedBefore;
        log.push_back(galleryChecked ? "Gallery shown" : "Gallery hidden");
    }
    bool FtpActionChecked() const override { return ftpChecked; }
    void ExecuteFtpAction() override
    {
        // Flips its own member, unlike the gallery action, whose new state comes from the caller's
        // argument.
        ftpChecked = !ftpChecked;
        log.push_back("FTP toggled");
    }
    void UpdateCaption(bool profileInTitle) override { log.push_back(profileInTitle ? "Caption+" : "Caption-"); }
    void SetToolbarFlat(bool flat) override { log.push_back(flat ? "Flat" : "Raised"); }
    void LoadGallery(const std::string &folder) override { log.push_back("LoadGallery " + folder); }
    void ApplyGalleryAlignment() override { log.push_back("Align"); }
    void SetGallerySize(int w, int h) override { log.push_back("GallerySize"); }
    std::string GalleryFolderPath(const std::string &folder) const override { return folder; }
    bool GalleryLoaded() const override { return false; }

    cam::TMenuTree tree;
    std::vector<std::string> log;
    std::vector<std::string> devices;
    std::vector<QSize> frameSizes;
    std::function<void(int)> onCapture;
    QImage frame;
    QRect bounds{10, 20, 640, 480};
    int boundsSet = 0;
    // -1 means no camera is connected, the same value DisconnectCamera puts back.
    int deviceIndex = -1;
    int progress = 0;
    bool visible = true, progressVisible = false, galleryChecked = false, ftpChecked = false;
    std::string browseAnswer;
};

} // namespace cam_test
