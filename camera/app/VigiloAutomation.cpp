// The window's automation side.
#include "camera/app/VigiloAutomation.h"

#include "camera/automation/AddInFolders.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/automation/ZintraBus.h"
#include "camera/app/VigiloFeatures.h"
#include "camera/app/VigiloWindow.h"
#include "platform/Com.h"
#include "platform/CommandMenus.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <functional>

namespace cam {

namespace {

// Tells the add-ins when the window is hidden (to the tray) or shown again.
class TVisibilityWatch : public QObject {
public:
    TVisibilityWatch(QObject *parent, std::function<void(bool)> changed) : QObject(parent), changed_(std::move(changed))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the window's own showing and hiding, not that of the desktop session (minimising).
        if (watched == parent() && !event->spontaneous() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            changed_(event->type() == QEvent::Show);
        return false;
    }

private:
    std::function<void(bool)> changed_;
};

// While a call from outside the program runs, a window of the program about to show stays off the screen and is
// closed from the event loop (a dialog as cancelled); the host hears its title.
class TWindowRefusal : public QObject {
public:
    TWindowRefusal(TAutomationHost &host, QWidget &main) : QObject(&main), host_(host), main_(main) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = event->type() == QEvent::Show ? qobject_cast<QWidget *>(watched) : nullptr;
        if (!widget || !widget->isWindow() || widget == &main_ || widget->testAttribute(Qt::WA_DontShowOnScreen))
            return false;
        // Menus and tips come and go with the user's own mouse.
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            return false;
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        const QString title = widget->windowTitle().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                              : widget->windowTitle();
        host_.Refused("the window \"" + title.toStdString() + "\"");
        QPointer<QWidget> refused(widget);
        QMetaObject::invokeMethod(
            widget,
            [refused] {
                if (!refused)
                    return;
                // Closed as cancelled without the dialog's own "are you sure?" (asked meanwhile, it would be
                // answered No, and the unseen dialog would hold the program and the call forever).
                if (auto *dialog = qobject_cast<QDialog *>(refused.data()))
                    dialog->done(QDialog::Rejected);
                else
                    refused->close();
                // Shown later by the user, it shows as it should.
                if (refused)
                    refused->setAttribute(Qt::WA_DontShowOnScreen, false);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    TAutomationHost &host_;
    QWidget &main_;
};

} // namespace

TVigiloAutomation::TVigiloAutomation(TVigiloWindow &window) : window_(window) {}

TVigiloAutomation::~TVigiloAutomation()
{
    // The followers call into the tree: they go first.
    delete followers_;
    delete visibility_;
    delete windowRefusal_;
    if (server_) {
        window_.Pipeline.Hooks.OnCapture = nullptr;
        window_.Pipeline.Hooks.OnBackgroundCapture = nullptr;
        window_.Handler.OnUploadRequestDone = nullptr;
        CaptureHooks().OnDeviceDisconnect = nullptr;
        CaptureHooks().OnDeviceConnected = nullptr;
        bus_.reset();
        server_->Shutdown();
    }
    tree_.OnChange = nullptr;
    for (QAction *action : addedActions_)
        delete action;
}

void TVigiloAutomation::Start()
{
    // The AddIns menu stands before Help; its button shows once an add-in puts an item into it.
    addInsMenu_ = new QMenu(QStringLiteral("&AddIns"), &window_);
    QAction *help = nullptr;
    for (QAction *a : window_.menuBar()->actions())
        if (a->text() == QStringLiteral("&Help"))
            help = a;
    window_.menuBar()->insertMenu(help, addInsMenu_);
    followers_ = new QObject(&window_);
    for (QAction *a : window_.menuBar()->actions())
        Mirror(a, tree_.Root());
    tree_.OnChange = [this](TMenuItem &item, TMenuChange change) { MenuChanged(item, change); };

    server_ = std::make_unique<TAutomationServer>(*this, AddInFolders());
    window_.Pipeline.Hooks.OnCapture = [this](const std::string &file, int kind) {
        server_->Fire()->FireCapture(QString::fromStdString(file), kind);
    };
    window_.Pipeline.Hooks.OnBackgroundCapture = [this](int kind) { server_->Fire()->FireBackgroundCapture(kind); };
    window_.Handler.OnUploadRequestDone = [this](int kind, int status, int error) {
        server_->Fire()->FireUploadRequestDone(kind, status, error);
    };
    CaptureHooks().OnDeviceDisconnect = [this](const std::string &name, int index) {
        server_->Fire()->FireDeviceDisconnect(QString::fromStdString(name), index);
    };
    CaptureHooks().OnDeviceConnected = [this](const std::string &name, int index) {
        server_->Fire()->FireDeviceConnected(QString::fromStdString(name), index);
    };
    // Outside clients find the running program by its bus name; without a bus it simply is not offered.
    bus_ = std::make_unique<TZintraBusAdapter>(*server_->App());
    if (!bus_->Publish())
        bus_.reset();
    visibility_ = new TVisibilityWatch(&window_, [this](bool shown) {
        if (server_)
            server_->Fire()->FireAppVisible(shown);
    });
    window_.installEventFilter(visibility_);
    server_->LoadAddIns();
    addInsMenu_->menuAction()->setVisible(AddInsButtonVisible(tree_.Root()));
}

void TVigiloAutomation::Mirror(QAction *action, TMenuItem &parent)
{
    TMenuItem &item = tree_.NewItem(false);
    item.View = action;
    item.SetCaption(action->isSeparator() ? std::string("-") : action->text().toStdString());
    item.SetChecked(action->isChecked());
    item.SetEnabled(action->isEnabled());
    item.SetHint(action->statusTip().toStdString());
    item.SetShortCut(TextToShortCut(action->shortcut().toString().toStdString()));
    item.OnClick = [this, &item] { ClickProgramItem(ActionOf(item), item); };
    // The window switches its actions on and off as it runs (a server started): the item reads the action's mark now.
    QObject::connect(action, &QAction::toggled, followers_, [&item](bool on) { item.SetChecked(on); });
    // The window fills some menus again as it runs (the cameras found): an item whose action it deleted has no
    // command any more.
    QObject::connect(action, &QObject::destroyed, followers_, [&item] { item.View = nullptr; });
    parent.Add(item);
    if (QMenu *menu = action->menu())
        for (QAction *sub : menu->actions())
            Mirror(sub, item);
}

void TVigiloAutomation::ClickProgramItem(QAction *action, const TMenuItem &item)
{
    const std::string caption = StripAmpersands(item.Caption());
    if (!action)
        throw std::runtime_error("The menu item \"" + caption + "\" is no longer in the menu");
    // Its state as a user opening its menu sees it.
    window_.Menus().Refresh();
    if (!action->isEnabled())
        throw std::runtime_error("The menu item \"" + caption + "\" is disabled");
    // Choosing an item that holds a menu opens that menu on the screen.
    if (action->menu() && RefuseInRemoteCall("the menu \"" + caption + "\""))
        return;
    action->trigger();
}

void TVigiloAutomation::MenuChanged(TMenuItem &item, TMenuChange change)
{
    QAction *action = ActionOf(item);
    TMenuItem *parent = item.Parent();
    // The widget the item's parent shows its items in.
    auto container = [&]() -> QWidget * {
        if (!parent || parent == &tree_.Root())
            return window_.menuBar();
        QAction *parentAction = ActionOf(*parent);
        if (!parentAction)
            return nullptr;
        if (!parentAction->menu()) {
            auto *menu = new QMenu(parentAction->text(), &window_);
            parentAction->setMenu(menu);
        }
        return parentAction->menu();
    };
    switch (change) {
    case TMenuChange::Inserted: {
        if (!action && !item.Automated())
            return;
        if (!action) {
            action = new QAction(&window_);
            addedActions_.push_back(action);
            item.View = action;
            QObject::connect(action, &QAction::triggered, &window_,
                             [this, &item] { window_.RunGuarded([&item] { item.Click(); }); });
        }
        QWidget *widget = container();
        if (!widget)
            return;
        const TMenuItem *next = parent->Item(item.MenuIndex() + 1);
        widget->insertAction(next ? ActionOf(*next) : nullptr, action);
        break;
    }
    case TMenuChange::Removed:
        if (QWidget *widget = container(); widget && action)
            widget->removeAction(action);
        break;
    case TMenuChange::Properties:
        if (!action)
            return;
        action->setText(QString::fromStdString(item.Caption()));
        action->setCheckable(action->isCheckable() || item.Checked());
        action->setChecked(item.Checked());
        action->setEnabled(item.Enabled());
        action->setVisible(item.Visible());
        action->setStatusTip(QString::fromStdString(item.Hint()));
        action->setShortcut(QKeySequence(QString::fromStdString(ShortCutToText(item.ShortCut()))));
        break;
    }
}

QWidget *TVigiloAutomation::MainWidget()
{
    return &window_;
}

bool TVigiloAutomation::GrabFrameAndSave(const std::string &fileName)
{
    // A bare or relative name goes into the picture folder, not into whatever folder the program was started from.
    std::string path = fileName;
    if (!path.empty() && QDir::isRelativePath(QString::fromStdString(path))) {
        const TCapturePipeline &pipe = window_.Pipeline;
        path = QDir(QString::fromStdString(ResolveFolder(pipe.Profile.GrabFolder, pipe.ProgramFolderPath)))
                   .filePath(QString::fromStdString(path))
                   .toStdString();
    }
    return window_.Pipeline.GrabFrameAndSave(path);
}
bool TVigiloAutomation::ConnectDefaultCamera()
{
    return cam::ConnectDefaultCamera();
}
bool TVigiloAutomation::ConnectCamera(int index)
{
    // Checked before anything is touched: a wrong number leaves the working camera connected, and a remote call
    // never opens the camera choice on the user's screen (which the index -1 would).
    const int count = Capture().DeviceCount();
    if (index < 0 || index >= count) {
        AddToEventsList({"Automation Error:There is no camera number " + std::to_string(index) +
                         " (cameras: " + std::to_string(count) + ")"});
        return false;
    }
    return window_.ConnectCamera(index);
}
void TVigiloAutomation::DisconnectCamera()
{
    cam::DisconnectCamera();
}
int TVigiloAutomation::DeviceIndex() const
{
    return window_.ConnectedCameraIndex();
}
std::vector<std::string> TVigiloAutomation::DeviceNames() const
{
    std::vector<std::string> names;
    FillDeviceNames(names);
    return names;
}
int TVigiloAutomation::DefaultCameraIndex() const
{
    return cam::DefaultCameraIndex();
}
void TVigiloAutomation::CaptureAndDeliver(int captureType)
{
    window_.CaptureAndDeliver(captureType);
}
QImage TVigiloAutomation::LoadFrameIntoImage()
{
    return window_.Pipeline.LoadFrameIntoImage() ? window_.Pipeline.Imaging.Picture : QImage();
}

void TVigiloAutomation::UploadFile(const std::string &localName)
{
    const QFileInfo info(QString::fromStdString(localName));
    if (!info.isFile() || !info.isReadable()) {
        // The call has answered already: the failure comes as the upload's own event, from the event loop.
        const QString message = QStringLiteral("Cannot open %1").arg(info.filePath());
        QMetaObject::invokeMethod(
            &window_,
            [this, message] {
                AddToEventsList({"Upload Error:" + message.toStdString()});
                if (server_)
                    server_->Fire()->FireUploadError(message);
            },
            Qt::QueuedConnection);
        return;
    }
    window_.Handler.StartFileUpload(info.fileName().toStdString(), localName, ukSingleFile);
}

void TVigiloAutomation::SetCaptureProperty(const std::string &name, const QVariant &value)
{
    cam::SetCaptureProperty(Capture().Properties, name, value);
    window_.PropertyLog.push_back(name);
    if (name == "ResX" || name == "ResY")
        ApplyFrameSize();
}

std::vector<QSize> TVigiloAutomation::FrameSizes() const
{
    return Capture().FrameSizes();
}

void TVigiloAutomation::BringToFront()
{
    window_.raise();
    window_.activateWindow();
}
void TVigiloAutomation::SendToBack()
{
    window_.lower();
}
QRect TVigiloAutomation::Bounds() const
{
    return window_.geometry();
}
void TVigiloAutomation::SetBounds(const QRect &bounds)
{
    // Bounds from outside stay on the screens: a window as large as they are at most (a huge one froze the program
    // and took gigabytes for its picture), its top left corner on them, so that it can be reached and moved.
    QRect screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens |= screen->availableGeometry();
    if (screens.isEmpty()) {
        window_.setGeometry(bounds);
        return;
    }
    const int width = std::clamp(bounds.width(), 1, screens.width());
    const int height = std::clamp(bounds.height(), 1, screens.height());
    const int left = std::clamp(bounds.x(), screens.left(), screens.right());
    const int top = std::clamp(bounds.y(), screens.top(), screens.bottom());
    window_.setGeometry(left, top, width, height);
}
bool TVigiloAutomation::Visible() const
{
    return window_.isVisible();
}
void TVigiloAutomation::SetVisible(bool visible)
{
    window_.setVisible(visible);
}
bool TVigiloAutomation::BrowseForFolder(std::string &path, const std::string &title)
{
    return window_.Pipeline.BrowseForFolder(path, title);
}

bool TVigiloAutomation::OpenUserProfileFile(const std::string &fileName)
{
    // A file that is not there is False; one there that is no profile is an error that tells the caller why.
    return SwitchProfile(fileName, false);
}
bool TVigiloAutomation::NewUserProfile(const std::string &fileName)
{
    // A name taken is False; a file that cannot be written (a full or read-only disk) is an error that says why.
    return SwitchProfile(fileName, true);
}
bool TVigiloAutomation::SwitchProfile(const std::string &fileName, bool fresh)
{
    std::string why;
    if (window_.SwitchProfile(fileName, fresh, &why))
        return true;
    if (!why.empty())
        throw com::ComError(com::E_FAIL, why);
    return false;
}

bool TVigiloAutomation::GalleryActionChecked() const
{
    QAction *a = window_.Action("actViewGallery");
    return a && a->isChecked();
}
void TVigiloAutomation::ExecuteGalleryAction(bool checkedBefore)
{
    if (QAction *a = window_.Action("actViewGallery")) {
        a->setChecked(checkedBefore);
        a->trigger();
    }
}
bool TVigiloAutomation::FtpActionChecked() const
{
    QAction *a = window_.Action("actToolsFTPToggle");
    return a && a->isChecked();
}
void TVigiloAutomation::ExecuteFtpAction()
{
    if (QAction *a = window_.Action("actToolsFTPToggle"))
        a->trigger();
}
void TVigiloAutomation::UpdateCaption(bool profileInTitle)
{
    TUserProfile &p = CurrentProfile();
    const bool stored = p.ProfileInTitle;
    p.ProfileInTitle = profileInTitle;
    window_.setWindowTitle(QString::fromStdString(MainWindowCaption(p)));
    p.ProfileInTitle = stored;
}
void TVigiloAutomation::SetToolbarFlat(bool flat)
{
    window_.SetToolbarFlat(flat);
}
bool TVigiloAutomation::ProgressBarVisible() const
{
    return window_.Features().ProgressBarShown();
}
void TVigiloAutomation::SetProgressBarVisible(bool visible)
{
    window_.Features().ShowProgressBar(visible);
}
void TVigiloAutomation::SetProgressPosition(int position)
{
    window_.Features().SetProgressBarPosition(position);
}
void TVigiloAutomation::LoadGallery(const std::string &folder)
{
    window_.Features().Gallery.LoadGallery(folder);
}
void TVigiloAutomation::ApplyGalleryAlignment()
{
    window_.Features().ApplyGalleryAlignment();
}
void TVigiloAutomation::SetGallerySize(int width, int height)
{
    window_.Features().SetGallerySize(width, height);
}
std::string TVigiloAutomation::GalleryFolderPath(const std::string &folder) const
{
    return window_.Features().Gallery.FolderPath(folder);
}
bool TVigiloAutomation::GalleryLoaded() const
{
    return !window_.Features().Gallery.Gallery.Images.empty();
}

void TVigiloAutomation::RefuseWindows(bool on)
{
    delete windowRefusal_;
    windowRefusal_ = nullptr;
    if (!on)
        return;
    windowRefusal_ = new TWindowRefusal(*this, window_);
    QCoreApplication::instance()->installEventFilter(windowRefusal_);
}

} // namespace cam
