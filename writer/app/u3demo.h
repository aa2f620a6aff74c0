// TFdemo, the demo player: a document of its own played as a slide show in a window of its own (play, pause,
// back, restart, speed, stop); links clicked in its pages are followed inside it, program links go to the main
// window, and links that name "DemoWindow" show their target here.
#pragma once

#include "frames/uVekCornice.h"

#include <QDialog>

#include <memory>
#include <string>

class QAction;
class QSlider;
class QToolBar;
class TMainFormServices;
class TVekset;
class TVekoggetto;

class TFdemo : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *TargetName = "DemoWindow";

    explicit TFdemo(TMainFormServices &main, QWidget *parent = nullptr);
    ~TFdemo() override;

    std::unique_ptr<TVekset> Vekset1;
    TVekframeSet *Preview = nullptr;
    QToolBar *Main = nullptr;
    QAction *Bplay = nullptr, *Bpause = nullptr, *BStop = nullptr, *Bback = nullptr, *Binizio = nullptr;
    QSlider *TrackBar1 = nullptr;

    void BplayClick();
    void BpauseClick();
    void BStopClick();
    void BbackClick();
    void BinizioClick();
    void TrackBar1Change();

    // Loads File into the window's document unless it is the one shown; False when it could not be loaded.
    bool LoadDocument(const std::string &file);
    // A "pellio:" address: its document loaded (none named: the preview cleared), its page or the cover shown.
    void OpenDocumentLink(const std::string &address);
    // The preview for "DemoWindow" (exact), else the preview's frame of that name, else nothing.
    QObject *FindTarget(const std::string &name);
    // Shows Object in Frame (the preview, a frame of it, or nothing for the preview).
    bool ShowInTarget(QObject *frame, TVekoggetto *object, int anchor, int mode, int frames);

    void PreviewDoLink(QObject *control, TVekoggetto *link);
    void FollowDemoLink(TVekoggetto *link, int anchor, QObject *control);
    void FollowDemoSpecialLink(TVekoggetto *link, QObject *control);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void enablePreview();
    void bringToFront();

    TMainFormServices &main_;
    bool changingPage_ = false;
};
