// The window's side of automation: the main menu mirrored as the widget-free menu tree (items that add-ins add
// become menu actions), the AddIns menu and its button, and the window as the automation objects' host. The
// window makes one at the end of its construction and drops it first when it goes.
#pragma once

#include "camera/automation/AutomationServer.h"

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QObject;

namespace cam {

class TVigiloWindow;
class TZintraBusAdapter;

class TVigiloAutomation : public TAutomationHost {
public:
    explicit TVigiloAutomation(TVigiloWindow &window);
    ~TVigiloAutomation() override;

    // Mirrors the menus, makes the application object and loads the add-ins.
    void Start();
    TAutomationServer &Server() { return *server_; }
    // The object on the session bus; null when the bus is not there or another program holds the name.
    TZintraBusAdapter *Bus() const { return bus_.get(); }
    QMenu *AddInsMenu() const { return addInsMenu_; }
    // The QAction that stands for a tree item.
    static QAction *ActionOf(const TMenuItem &item) { return static_cast<QAction *>(item.View); }

    // TAutomationHost
    TMenuTree &MainMenu() override { return tree_; }
    QWidget *MainWidget() override;
    bool GrabFrameAndSave(const std::string &fileName) override;
    bool ConnectDefaultCamera() override;
    bool ConnectCamera(int index) override;
    void DisconnectCamera() override;
    int DeviceIndex() const override;
    std::vector<std::string> DeviceNames() const override;
    int DefaultCameraIndex() const override;
    void CaptureAndDeliver(int captureType) override;
    QImage LoadFrameIntoImage() override;
    void UploadFile(const std::string &localName) override;
    void SetCaptureProperty(const std::string &name, const QVariant &value) override;
    std::vector<QSize> FrameSizes() const override;
    void BringToFront() override;
    void SendToBack() override;
    QRect Bounds() const override;
    void SetBounds(const QRect &bounds) override;
    bool Visible() const override;
    void SetVisible(bool visible) override;
    bool ProgressBarVisible() const override;
    void SetProgressBarVisible(bool visible) override;
    void SetProgressPosition(int position) override;
    bool BrowseForFolder(std::string &path, const std::string &title) override;
    bool OpenUserProfileFile(const std::string &fileName) override;
    bool NewUserProfile(const std::string &fileName) override;
    bool GalleryActionChecked() const override;
    void ExecuteGalleryAction(bool checkedBefore) override;
    bool FtpActionChecked() const override;
    void ExecuteFtpAction() override;
    void UpdateCaption(bool profileInTitle) override;
    void SetToolbarFlat(bool flat) override;
    void LoadGallery(const std::string &folder) override;
    void ApplyGalleryAlignment() override;
    void SetGallerySize(int width, int height) override;
    std::string GalleryFolderPath(const std::string &folder) const override;
    bool GalleryLoaded() const override;

protected:
    void RefuseWindows(bool on) override;

private:
    // The window's switch; a refusal with a reason is an error that gives it.
    bool SwitchProfile(const std::string &fileName, bool fresh);
    void Mirror(QAction *action, TMenuItem &parent);
    // A program item's click: its command, as a user choosing it runs it.
    void ClickProgramItem(QAction *action, const TMenuItem &item);
    void MenuChanged(TMenuItem &item, TMenuChange change);

    TVigiloWindow &window_;
    TMenuTree tree_;
    std::unique_ptr<TAutomationServer> server_;
    std::unique_ptr<TZintraBusAdapter> bus_;
    QMenu *addInsMenu_ = nullptr;
    QObject *visibility_ = nullptr;
    // While a remote call runs: closes every window of the program shown meanwhile.
    QObject *windowRefusal_ = nullptr;
    // The actions made for add-ins' items: they call into the tree, so they go with it.
    std::vector<QAction *> addedActions_;
    // Holds the connections that follow the window's actions: gone before the tree is.
    QObject *followers_ = nullptr;
};

} // namespace cam
