// The last page objects: placeholders for objects without a view of their own (notes, anchors, scripts, hidden
// fields, form starts, reference elements), and the multimedia control that plays sound and video, shows a
// custom component's control or a data-source element's icon. Both are thin widgets over uMyyMultimediaModel.h.
#pragma once

#include "objects/uMyyMultimediaModel.h"
#include "objects/uMyyVisual.h"
#include "textbox/uPageMarkers.h"

#include <QPointer>

#include <memory>

class QLabel;
class QToolButton;
class TVekpicture;

// An 18 by 18 icon standing for an object; anchors and auto-link elements register with their page.
class TMyyBelPanel : public TMyyVisual, public TVekAnchor, public TVekAutoLink {
    Q_OBJECT
public:
    explicit TMyyBelPanel(TVekPageModel *owner, QWidget *parent = nullptr);
    ~TMyyBelPanel() override;
    TMediaIcon Icon = TMediaIcon::None;
    // The hint shown (the object's description, or the frame set's answer for a reference object).
    std::string Hint;

    bool IsOpaque() const override { return false; }
    void LoadObject() override;
    void UpdateView() override;
    bool NeedsModeRefresh(bool readOnly) const override;
    void SetReadOnly(bool value) override;
    // An anchor clicked on a read page is followed (it jumps to itself).
    void ReadOnlyClick() override;
    void DblClick() override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;

    int AnchorNumber() const override;
    TVekbox *AnchorBox() const override { return ParentBox(); }
    TVekTextPos AnchorPosition() const override;
    TVekoggetto *AutoLinkObject() const override;

private:
    bool Subtype(unsigned value) const;
    bool AnchorPreview() const;
};

// The form-start marker.
class TMyyInizioForm : public TMyyBelPanel {
    Q_OBJECT
public:
    using TMyyBelPanel::TMyyBelPanel;
};

// The player bar of a sound or video object: back, play, pause and stop over the object's player.
class TMyMediaPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TMyMediaPlayer(TMultimediaModel &model, QWidget *parent = nullptr);
    // The buttons follow whether the model lets them be pressed.
    void SyncButtons();
    // The left button released anywhere on the bar (the bar's own mouse-up).
    std::function<void()> OnMouseUp;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TMultimediaModel &model_;
    std::vector<QToolButton *> buttons_;
};

class TMyyMultimedia : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyMultimedia(TVekPageModel *owner, QWidget *parent = nullptr);
    ~TMyyMultimedia() override;

    TMediaIcon Icon = TMediaIcon::None;
    std::shared_ptr<TVekpicture> ElementPicture;
    // The player's course; its player exists for sound and video only.
    TMultimediaModel Media;
    // The player bar (nil without a player), the label of videos and plug-in movies (nil: none).
    QPointer<TMyMediaPlayer> Player;
    QPointer<QLabel> InfoLabel;
    QRect DisplayRect;
    // The control of a custom component instance, and the component's subtype it was made for.
    QPointer<QWidget> InnerControl;
    unsigned CustomKind = 0;

    unsigned Subtype() const;
    bool IsOpaque() const override { return true; }
    void LoadObject() override;
    void UpdateView() override;
    void UpdateSize(int width) override;
    bool NeedsModeRefresh(bool readOnly) const override;
    void SetReadOnly(bool value) override;
    std::string GetFormValue() const override;
    void SetFormValue(const std::string &value) override;
    void DblClick() override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;
    const char *ResizeUndoCaption() const override;
    void StoreResizedSize() override;

    // Opens and starts, or stops and closes, the player as the page's mode asks.
    void UpdatePlayer(bool play);
    void CreateLabel();

protected:
    // The label spans the control's width.
    void resizeEvent(QResizeEvent *event) override;

private:
    void FreePlayer();
    void MakeInnerControl();
    void PlaceDisplay();
    TVekoggetto *CustomObject() const;
};

// Adds the placeholders and the multimedia control to the services' control factory.
void InstallMediaControls();
