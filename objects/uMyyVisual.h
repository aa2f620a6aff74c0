// The base of the controls that show a non-text object on a page (pictures, form fields, buttons, multimedia,
// markers): the binding to its object, the mouse, keys and popups every page object shares, resizing by the
// handles, and the operations through which boxes, pages, printing and dialogs talk to any page object.
#pragma once

#include "document/uVekundo.h"
#include "objects/uMyyVisualModel.h"
#include "platform/Services.h"
#include "textbox/uDragControl.h"
#include "textbox/uVekbox.h"

#include <QMenu>
#include <QPointer>

#include <functional>
#include <string>

class QPainter;
class TVekbox;
class TVektesto;

// Page-object controls are made hidden by their object's factory, bound once through SetObject, placed and shown
// by the text box that lays their character out, and refreshed through UpdateView after their object changed.
// The widget only carries out what its mouse model (State) decides; it paints through PaintObject, which a
// printable twin can call on any painter.
class TMyyVisual : public TDragObjectControl, public TUndoChainMember {
    Q_OBJECT
public:
    // Owner: the page view the control belongs to (its registry entry is cleared when the control goes).
    explicit TMyyVisual(TVekPageModel *owner, QWidget *parent = nullptr);
    ~TMyyVisual() override;

    TMyyVisualModel State;
    // The control uses a menu of its own (form elements, buttons, multimedia, markers with menus): OwnPopup,
    // which LoadObject takes from the frame set. PopupMenu is the menu a right click shows, unless the control
    // is locked in editing mode: the frame set's inactive menu serves it then.
    bool HasOwnPopup = false;
    QPointer<QMenu> OwnPopup;
    QPointer<QMenu> PopupMenu;
    // The caption of the undo entries recorded for this control; each kind of page object sets its own.
    std::string UndoCaption;
    // The width the object may take in its line (UpdateSize).
    int AvailableWidth = 0;
    // Where the object's character stood when a resize by the handles began.
    TVekTextPos ResizeStart;

    TVekoggetto *Obj() const { return Object(); }
    int ControlIndex() const { return RegistryIndex(); }
    // The page view that owns the control; nil when it has none.
    TVekPageModel *OwnerPage() const { return owner_; }
    // The text box the control stands in; nil when its parent is none.
    TVekbox *ParentBox() const;

    // ---- what any page object offers (the defaults are the behaviour of a plain page object)
    TVekoggetto *BoundObject() const override { return Object(); }
    bool IsOpaque() const override { return true; }
    // Without a frame set the control stays unbound ("Parent insieme?"); a new object is bound and loaded.
    void SetObject(TVekoggetto *object) override;
    // The value a form element submits, and the text it shows; empty for other objects.
    virtual std::string GetFormValue() const { return {}; }
    virtual std::string GetDisplayText() const { return {}; }
    virtual void SetFormValue(const std::string & /*value*/) {}
    // Builds the control's look from its object and sets its popup menu; nothing here.
    virtual void LoadObject() {}
    // Records the undo entry of a change to the object (the writer's; nil in the reader or without a document).
    virtual TVekbackup *CreateUndoBackup();
    // Lays the object's character out again and has the box place the control anew; MarkModified marks the
    // object changed.
    virtual void RequestRelayout(bool markModified);
    // The width available to the object in its line; 0: the client width of the parent box.
    virtual void UpdateSize(int width);
    void SizeForWidth(int available) override { UpdateSize(available); }
    // Sizes in percent of the control's place: the width its line offers and the height of its box (a page's own
    // box: the visible height of the page). PercentOfPlace gives the pixels (at least 1 each), PlaceToPercent the
    // percentages of a size in pixels (100 where the place is unknown).
    QSize PercentOfPlace(int widthPercent, int heightPercent) const;
    QSize PlaceToPercent(QSize pixels) const;
    // Refreshes size, text and hint from the object; nothing here.
    virtual void UpdateView() {}
    // A click with the left or middle button while read-only or locked; nothing here.
    virtual void ReadOnlyClick() {}
    // A double click on an inner widget (edit, list, player) acts as one on the page object.
    virtual void CallDblClick() { DblClick(); }
    // Copies the object as the box's selection of its character.
    virtual void CopyToClipboard();
    void CopySelection(bool /*wrapper*/) override { CopyToClipboard(); }
    // Clipboard formats (MIME types) the control pastes itself; none here.
    virtual bool CanPasteFormat(const char * /*format*/) const { return false; }
    virtual void PasteFromClipboard() {}
    // A picture with click zones: the index of the zone selected now (-1: none), and the zone control under an
    // index (nil: none). Other page objects have no zones.
    virtual int SelectedZoneIndex() const { return -1; }
    virtual QObject *ZoneControl(int /*index*/) { return nullptr; }

    // ---- modes and resizing
    // The undo caption of a resize by the handles (nil: the control records none) and the step that writes the
    // size the handles gave into the object's record. Both belong to the writer, which alone resizes objects.
    virtual const char *ResizeUndoCaption() const { return nullptr; }
    virtual void StoreResizedSize() {}
    // The frame set's menu for this kind of object becomes the control's own.
    void TakeOwnPopup(TFramePopup which);
    // The object's properties were asked for: the frame set shows them.
    void AskProperties();
    // A right click on Inner (an edit, a list, a player bar inside the control) shows the control's own menu, and
    // a double click on it acts as one on the control.
    void ServeInner(QWidget *inner);
    void SetReadOnly(bool value) override;
    void BeginResize(QObject *sender) override;
    void EndResize(QObject *sender) override;

    // ---- undo entries find the control again through its page's registry
    Role UndoRole() const override { return Role::PageObject; }
    // Registers the control in its owner's registry first when it has no index yet.
    int UndoIndex() override;

    // ---- the mouse and keys as the model sees them (the Qt events call these)
    void MouseDown(TMyyMouseButton button, QPoint point);
    void MouseMove(QPoint point);
    void MouseUp(TMyyMouseButton button, QPoint point);
    // A double click: descendants first open their object's properties, then call this.
    virtual void DblClick();
    // True when the key went to the box as a key on the object's character.
    bool KeyDown(QKeyEvent *event);

    // Paints the object into Bounds on any painter (the widget, an image, a printer). The base fills its area
    // with the window colour: a page object paints its whole rectangle.
    virtual void PaintObject(QPainter &painter, const QRect &bounds) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    TMyyModes Modes() const;

    TVekPageModel *owner_;
    QPointer<QObject> ownerObject_; // the owner while it lives
};

// Lays the paragraph that holds Control's character out again, which places the control anew; nothing while its
// box updates or when it stands in none.
void RelayoutLineOf(TMyyVisual &control);

// The object shown by the control under Index of a control registry: a page object's bound object, a table's
// table object; nil for anything else.
TVekoggetto *GetIndexedControlObject(const TVekundoIndiciList &registry, int index);
// The working page text of the page view that owns Control; nil when it has none.
TVektesto *GetControlPageText(const QObject *control);

// What the writer adds to page objects (InstallObjectEditing, in the writer's library): the undo entry recorded
// before an object changes and the steps around a resize by the sizing handles. Unset in the reader, whose page
// objects never change.
struct ObjectEditingHooks : plat::Service {
    std::function<TVekbackup *(TMyyVisual &control)> CreateUndoBackup;
    std::function<void(TMyyVisual &control)> BeginResize;
    std::function<void(TMyyVisual &control)> EndResize;
};
ObjectEditingHooks &ObjectEditing();
