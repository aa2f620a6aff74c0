// The task message viewer: the program's events-list lines sorted into three tabs, its event sink on the
// program's application object, and its pop-up menu. The window follows the host's visibility only while the
// user keeps it open (Tag 1).
#pragma once

#include "addin/extender/EventSorting.h"
#include "camera/automation/Orvex.h"

#include <QWidget>

#include <array>
#include <functional>

class QListWidget;
class QMenu;
class QTabBar;

namespace ext {

// The sink of the program's events: each event calls its handler when one is set.
class TIZintraAppEvents final : public com::TComObject<orvex::IZintraAppEvents> {
public:
    TIZintraAppEvents();
    ~TIZintraAppEvents() override;

    // Advises this sink on the source's events. Throws "Unable to connect <name>.\r<reason>" on a failure.
    void Connect(com::IUnknown *source);
    // Unadvises when connected; a failure only forgets the connection.
    void Disconnect();
    com::IUnknown *Source() const { return source_.Get(); }

    std::function<void(const QString &)> EventsListUpdateHandler;
    std::function<void(bool)> AppVisibleHandler;

    com::HRESULT OnUploadRequestDone(std::int32_t, std::int32_t, std::int32_t) override { return com::S_OK; }
    com::HRESULT OnUploadError(const QString &) override { return com::S_OK; }
    com::HRESULT OnDeviceConnected(const QString &, std::int32_t) override { return com::S_OK; }
    com::HRESULT OnStatusBarProgress(std::int32_t) override { return com::S_OK; }
    com::HRESULT OnEventsListUpdate(const QString &message) override;
    com::HRESULT OnCapture(const QString &, std::int32_t) override { return com::S_OK; }
    com::HRESULT OnBackgroundCapture(std::int32_t) override { return com::S_OK; }
    com::HRESULT OnAppVisible(bool visible) override;
    com::HRESULT OnDeviceDisconnect(const QString &, std::int32_t) override { return com::S_OK; }

private:
    com::ComPtr<com::IUnknown> source_;
    com::ComPtr<com::IConnectionPoint> point_;
    std::uint32_t cookie_ = 0;
};

class TEventBrowserFrm : public QWidget {
public:
    explicit TEventBrowserFrm(QWidget *owner);
    ~TEventBrowserFrm() override;

    // 1 while the user keeps the viewer open.
    int Tag = 0;
    TMessageLists Lists;
    com::ComPtr<TIZintraAppEvents> IZintraAppEvents1;

    // The application object the sink is connected to, when it answers.
    com::ComPtr<orvex::IZintraApp> GetSourceApp() const;
    void IZintraAppEvents1EventsListUpdate(const QString &message);
    void IZintraAppEvents1AppVisible(bool visible);
    void TabControl1Change(int tab);
    // Brings one of the lists to the front.
    void ShowList(TMessageList list);
    void RevealViewer();
    QListWidget *List(TMessageList list) const { return lists_[list]; }
    QTabBar *Tabs() const { return tabs_; }
    void mnuClearItemClick(TMessageList list);
    void Copy1Click(TMessageList list);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Refill(TMessageList list);
    QTabBar *tabs_ = nullptr;
    std::array<QListWidget *, 3> lists_{};
};

// Draws icon number `icon` (1..8) into the 16-pixel square at `topLeft`.
void DrawLineIcon(class QPainter &painter, const QPoint &topLeft, int icon);

} // namespace ext
