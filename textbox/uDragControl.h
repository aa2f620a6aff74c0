// The base of everything on a page that can be selected (text boxes, page-object controls, click zones): a
// transparent control with a selection decoration, the read-only, locked and animated modes, and the link between
// the keyboard focus, the selection and the frame set that hosts the page.
#pragma once

#include "document/ObjectControls.h"
#include "document/uVekPageModel.h"
#include "foundation/uOxTransCustom.h"

#include <QPointer>
#include <functional>

class QMenu;
class TDragCustomControl;
class TVekoggetto;

// The page view a widget stands in: the widget itself, or the scroll area whose viewport it is.
TVekPageModel *PageViewOf(QWidget *widget);

// The control on a page (a text box or a page object) a right click opened Menu on: the commands of the menu act
// on it. Set by the control as it pops the menu up; nil for a menu no control opened.
QObject *PopupComponentOf(const QMenu *menu);
void SetPopupComponent(QMenu *menu, QObject *control);

class TDragCustomControl : public TOxTransCustomControl {
    Q_OBJECT
public:
    explicit TDragCustomControl(QWidget *parent = nullptr);
    ~TDragCustomControl() override;

    TDragBorderGroup *BorderGroup() const { return borderGroup_; }
    bool IsSelected() const { return selected_; }
    bool FrameWanted() const { return frameWanted_; }
    bool IsLocked() const { return locked_; }
    bool IsAnimated() const { return animated_; }
    bool IsReadOnly() const { return readOnly_; }
    // True: the selection follows the window focus; False: it follows the focus moves inside the window.
    bool FocusSelects = true;
    std::function<void()> OnClick;

    // The hosting frame set, found once and kept: a text box's through its page view; another control's through
    // a parent control, or the page view it stands in.
    virtual TVekFrameSetLink *GetFrameSet();
    void SetFrameSetCache(QObject *frameSet);
    virtual void SetReadOnly(bool value);
    virtual void SetAnimated(bool value);
    virtual void SetLocked(bool value);
    virtual void SetSelected(bool value);
    // A resize by the handles begins and ends.
    virtual void BeginResize(QObject *sender) {}
    virtual void EndResize(QObject *sender) {}
    virtual void Activate();
    virtual void Deactivate();
    // The dotted frame asked for; hidden whatever is asked while read-only or locked.
    void ShowFrame(bool value);
    void SetBounds(int left, int top, int width, int height) override;
    virtual void Click();

    // The page view of a text box; nil for the other controls.
    virtual TVekPageModel *PageModel() const { return nullptr; }
    virtual bool IsTextBox() const { return false; }
    // Click zones and tables keep out of the frame set's selection.
    virtual bool JoinsFrameSetSelection() const { return true; }
    // Asks the box that shows it to place it and give it the focus at the next paint.
    virtual bool AsksForFocus() const { return false; }
    // The box placed the control at its character (floating and memo controls redraw their view here).
    virtual void PlacedByBox() {}

    // ---- the frame set's clipboard commands when this control is current (a text box answers by its own)
    // Copies what the control holds selected (a page object itself, a click zone in the zone format; a zone
    // copies nothing in Wrapper mode).
    virtual void CopySelection(bool /*wrapper*/) {}
    // A picture or a click zone takes a paste into its picture, and a cut goes by its own rule (a zone deletes
    // itself, a picture goes with its character); other objects leave both to the box.
    enum class ClipRole { Object, Picture, Zone };
    virtual ClipRole ClipboardRole() const { return ClipRole::Object; }
    virtual void PasteIntoPicture() {}
    // A click zone taken out of its picture by a cut (the writer's).
    virtual void DeleteZone() {}
    // Visible and enabled: a focus given now is taken.
    bool CanTakeFocus() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateModeState();
    void FollowBounds();

    TDragBorderGroup *borderGroup_; // a QObject child of this control
    TVekFrameSetLink *frameSetCache_ = nullptr;
    QPointer<QObject> frameSetObject_;
    bool selected_ = false, frameWanted_ = false, locked_ = false, animated_ = false, readOnly_ = false;
    bool clickPending_ = false;
};

// A page-object control as its object makes it: the selectable base with what the object hands over right after
// making it (registry index, frame set, object, modes).
class TDragObjectControl : public TDragCustomControl, public TObjectControl {
    Q_OBJECT
public:
    using TDragCustomControl::TDragCustomControl;

    void SetRegistryIndex(int index) override { registryIndex_ = index; }
    int RegistryIndex() const override { return registryIndex_; }
    void SetFrameSet(QObject *frameSet) override { SetFrameSetCache(frameSet); }
    void SetObject(TVekoggetto *object) override { object_ = object; }
    TVekoggetto *Object() const { return object_; }
    void SetReadOnly(bool on) override { TDragCustomControl::SetReadOnly(on); }
    void SetAnimated(bool on) override { TDragCustomControl::SetAnimated(on); }
    void SetLocked(bool on) override { TDragCustomControl::SetLocked(on); }
    // Out of sight until the box that shows it places it at its character.
    void HideControl() override;
    int ControlWidth() const override { return width(); }
    int ControlHeight() const override { return height(); }

private:
    int registryIndex_ = -1;
    TVekoggetto *object_ = nullptr;
};
