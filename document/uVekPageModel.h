// What a text box and the objects on a page need of the page view that shows them and of its frame set, in four
// interfaces by what their callers use:
// - TPageObjects: the page's content (its control registry, embedded objects, edits and background spelling);
//   the box's model, the tagged-text reader and writer, undo, the page walks and the document call only this.
// - TPageViewport: the visible part of a page on screen (scrolling, client area, the markers and frame sets that
//   stand on it); the box's widget and the page objects' controls call it.
// - TFrameSelection: the frame set's current control, selection and the state the commands read.
// - TFrameServices: what the frame set does for its pages' boxes and objects: links, popups, dropped files,
//   pictures from the clipboard, hints, preview.
// A page view on screen is a TVekPageModel (objects and viewport); a frame set is a TVekFrameSetLink (selection
// and services). Widget-free: the page view implements them; a box laid out for printing or a test page
// (testing/FakePageView.h) too.
#pragma once

#include "VekKinds.h"

#include <QPoint>
#include <QPointer>

#include <cstdint>

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QObject;
class TVekoggetto;
class TVekPageModel;
class TVekTableCells;
class TVektesto;

// Width and height in pixels (screen pixels for controls, printer pixels for printed sizes).
struct ObjectSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const ObjectSize &) const = default;
};

// The popup menus a frame set keeps for the controls of its pages, one per kind of control or link.
enum class TFramePopup {
    Spell,
    SpecLink,
    GenLink,
    Inactive,
    Button,
    Multimedia,
    Input,
    Din,
    Comment,
    Java,
    FormStart,
    MapZone,
    Image,
    TableChild,
    Table,
    Floating,
    FrameChild,
    Frame
};

// A read-only frame set inside a page that shows another page of the same document (a floating frame). The
// hosting frame set makes it: it reads the host's document, shares its active preview and menus, and hands every
// link followed in it to the host.
class TVekNestedFrameSet {
public:
    virtual ~TVekNestedFrameSet() = default;
    // The frame set's widget (a child of the control that asked for it).
    virtual QObject *FrameSetObject() = 0;
    // Links are followed at once (AutoJump); frame sets nested in the page shown are shown too (ShowNested).
    virtual void SetAutoJump(bool value) = 0;
    virtual void SetShowNested(bool value) = 0;
    // The floating frame's name, which the nested frame set's top frame answers to when frames are looked up.
    virtual void SetFloatingName(const std::string &name) = 0;
    // Shows the page with identifier Page.
    virtual void ShowPage(ObjectId page) = 0;
};

// The frame set's selection and the state its commands read, as the controls of its pages report to it and ask.
class TFrameSelection {
public:
    virtual ~TFrameSelection() = default;
    // A control became selected or active (it becomes the current control), and stopped being so.
    virtual void ControlSelected(QObject *control) = 0;
    virtual void ControlDeselected(QObject *control) = 0;
    // The control whose selection the commands act on; nil only clears it.
    virtual void SetCurrentControl(QObject *control) = 0;
    virtual QObject *CurrentControl() const = 0;
    // Boundaries of embedded boxes are drawn.
    virtual bool ShowBoundaries() const = 0;
    virtual bool IsReadOnly() const = 0;
    // A text box became active or changed what the ruler shows.
    virtual void DoRulerPosChanged(QObject *object) = 0;
    // The selection of a control changed (the commands that act on it update).
    virtual void SelectionChanged(QObject * /*control*/) {}
    // An edit was recorded: the frame set's pages hold unsaved changes.
    virtual void SetModified() {}
    // The frame set's pages hold unsaved changes (a page commits its copy as modified then too).
    virtual bool IsModified() const { return false; }
    // A typed double quote or apostrophe becomes a typographic one.
    virtual bool AutoEngQuote() const { return false; }
    // Wrapper mode: the boxes copy and paste plain text only and take no dropped files.
    virtual bool WrapperMode() const { return false; }
    // The options of text searches: 1 whole words, 2 match case.
    virtual std::uint8_t SearchOptions() const { return 0; }
    // Background spelling: the frame set checks spelling as the user types, and its spell checker is open; it
    // asks running checks to stop (the marks of a box turning read-only are then cleared too).
    virtual bool AutoSpellCheck() const { return false; }
    virtual bool SpellCheckerOpen() const { return false; }
    virtual bool StopSpellChecking() const { return false; }
    // Switches checking as the user types (an interactive check turns it off while it runs).
    virtual void SetAutoSpellCheck(bool /*value*/) {}
};

// What the frame set does for the boxes and objects of its pages: links, popups, dropped files, pictures from the
// clipboard, styles brought in by pasted text, and what page objects ask.
class TFrameServices {
public:
    virtual ~TFrameServices() = default;
    // Inserted text brought new paragraph styles into the document.
    virtual void StylesAdded() {}
    // A control asks for a link to be followed (the frame set hands it to the page host); nothing while the frame
    // set is disabled.
    virtual void FollowLink(QObject * /*control*/, TVekoggetto * /*object*/) {}
    // The drop menu after a drag of text with the right button, at the screen point Where: the item chosen
    // (0 move, 1 copy, 3 cancel); -1 when the frame set has none.
    virtual int DropMenu(QPoint /*where*/) { return -1; }
    // A right click in a box: on a general or special link of an editable box the frame set records the link and
    // shows its popup for that kind of link; the inactive popup serves a locked box and headers and footers.
    virtual void LinkPopup(QObject * /*box*/, TVekoggetto * /*link*/, QPoint /*where*/) {}
    virtual void InactivePopup(QObject * /*box*/, QPoint /*where*/) {}
    // Files were dropped on Box (the frame set opens or inserts them).
    virtual void FilesDropped(const std::vector<std::string> & /*names*/, QObject * /*box*/) {}
    // Active preview: the auto-link elements of a page shown are followed at once.
    virtual bool ActivePreview() const { return false; }
    // A page that shows frames only was clicked: its frame becomes the selected one.
    virtual void SelectFrameOf(QObject * /*page*/) {}
    // A sentence for the reader about what was just done (a copy that left pictures out), for the window's status
    // line; nothing where no window hears it.
    virtual void ShowNote(const std::string & /*text*/) {}

    // ---- what page objects ask
    // Anchors show on read-only pages too.
    virtual bool AnchorPreviewShown() const { return false; }
    // Links are followed at once: multimedia objects stay silent meanwhile.
    virtual bool AutoJumping() const { return false; }
    // The pages are previewed (objects that look different while reading shrink to a sliver).
    virtual bool InPreviewMode() const { return false; }
    // The hint of a reference object's placeholder; empty without an answer.
    virtual std::string ObjectHint(TVekoggetto & /*object*/) { return {}; }
    // The properties of an object were asked for (a double click on its control).
    virtual void ObjectProperties(TVekoggetto & /*object*/) {}
    // A bitmap was pasted into Control (a box or a picture): the picture object made of it, else Object as it came
    // (nil: none made). Nothing is made in wrapper mode.
    virtual TVekoggetto *ImageFromClipboard(QObject * /*control*/, TVekoggetto *object) { return object; }
    // The menu of a kind of page object; nil when the frame set has none.
    virtual QMenu *ObjectPopup(TFramePopup /*which*/) { return nullptr; }
    // A nested frame set made as a child of Parent (owned by it); nil when the frame set makes none.
    virtual TVekNestedFrameSet *CreateNestedFrameSet(QObject * /*parent*/) { return nullptr; }
};

// The frame set that hosts a page, as its boxes reach it (TPageObjects::GetFrameSet): both of the above.
class TVekFrameSetLink : public TFrameSelection, public TFrameServices {};

// The page's content as its boxes and objects see it: the page and its frame set, the control registry, the
// embedded objects, edits and the background spelling that follows them.
class TPageObjects {
public:
    virtual ~TPageObjects();

    // ---- the page and its frame set
    // The page as a parent for the controls.
    virtual QObject *PageObject() = 0;
    // The page, guarded: a working page asks whether its view still lives. Made where the page is (a page model of
    // the engine's own would make the engine's code call Qt to guard it).
    virtual QPointer<QObject> GuardedPageObject() = 0;
    // The hosting frame set as the controls are given it; nil when the page stands in none.
    virtual QObject *FrameSet() const { return nullptr; }
    virtual TVekFrameSetLink *GetFrameSet();
    virtual bool IsReadOnly() const = 0;
    virtual bool IsAnimated() const { return false; }
    // The working copy of the page text shown (page-local link objects resolve through it); nil without one.
    virtual TVektesto *WorkingPageText() const { return nullptr; }
    // The page view on screen the page's controls stand on (objects pasted or typed into a box get their controls
    // there); nil for a page that shows none.
    virtual TVekPageModel *View() { return nullptr; }

    // ---- the control registry
    // Enters a control in the page's control registry; returns its index.
    virtual int RegisterControl(QObject *control) = 0;
    // The object shown by the control registered under Index: a page object's bound object, a table's table
    // object; nothing for an empty entry or any other control. Tagged text names embedded objects by these
    // indexes ("<$FF" + 6 digits), so a page that shows page objects must answer it.
    virtual TVekoggetto *IndexedObject(int /*index*/) { return nullptr; }
    // The registry index written for an embedded object.
    virtual int ControlIndexOf(TVekoggetto &object);

    // ---- embedded objects of the page's boxes
    // The cells of a table object shown on the page; nothing when it has no table control.
    virtual TVekTableCells *TableOf(TVekoggetto & /*table*/) { return nullptr; }
    // Sizes an embedded object's control for the width available and gives the control's size for the box's
    // read-only state. The layout calls it for every embedded object it places.
    virtual ObjectSize SizeEmbedded(TVekoggetto &object, int available, bool readOnly);
    // The control's present size for the box's read-only state, without sizing it (the reader gives an embedded
    // object's character this size; the layout sizes the control later).
    virtual ObjectSize EmbeddedSize(TVekoggetto &object, bool readOnly);
    // A page-local object of the page's working copy (identifiers with 0x6F in the high byte).
    virtual TVekoggetto *LocalObject(ObjectId /*id*/) { return nullptr; }
    // Embedded objects belong to the page, never to the paragraphs that show them (a paragraph re-read in place
    // hands its objects to the new one). An unregistered object that text brings with it (undo, clipboard) is
    // adopted here; one that no text of the page names any more is discarded: its control goes, and the object
    // too when the page holds it. A page view passes both on to its working copy (TVektesto::Adopt).
    virtual TVekoggetto *AdoptObject(std::unique_ptr<TVekoggetto> object);
    virtual void DiscardObject(TVekoggetto *object);

    // ---- changes
    // An edit was recorded on the page: its working copy holds unsaved changes.
    virtual void SetModified() {}

    // ---- background spelling: a box stops the page's check when an update of it starts, and schedules a check
    // of the paragraphs not yet checked (mode 0) when its outermost update ends. A page without spelling (the
    // reader's) does nothing.
    virtual void StopSpellCheck() {}
    virtual void ScheduleSpellCheck(int /*mode*/) {}

protected:
    std::vector<std::unique_ptr<TVekoggetto>> adopted_;
};

// The visible part of a page shown on screen: scrolling positions and ranges in pixels, the client area, and the
// markers and frame sets that stand on the page.
class TPageViewport {
public:
    virtual ~TPageViewport() = default;

    virtual int HorzScrollPos() const { return 0; }
    virtual int VertScrollPos() const { return 0; }
    virtual void SetHorzScrollPos(int /*position*/) {}
    virtual void SetVertScrollPos(int /*position*/) {}
    virtual int HorzRange() const { return 0; }
    virtual int VertRange() const { return 0; }
    virtual void SetHorzRange(int /*range*/) {}
    virtual void SetVertRange(int /*range*/) {}
    virtual int ClientWidth() const { return 0; }
    virtual int ClientHeight() const { return 0; }
    // Repaints the frame sets embedded in the page.
    virtual void RefreshFrameSets() {}
    // Markers placed on the page (textbox/uPageMarkers.h) and frame sets embedded in it register while they
    // stand there; a page that keeps none ignores them.
    virtual void AddAnchor(QObject * /*anchor*/) {}
    virtual void RemoveAnchor(QObject * /*anchor*/) {}
    virtual void AddAutoLink(QObject * /*element*/) {}
    virtual void RemoveAutoLink(QObject * /*element*/) {}
    virtual void AddFrameSet(QObject * /*frameSet*/) {}
    virtual void RemoveFrameSet(QObject * /*frameSet*/) {}
    // The distance a control that takes the focus is kept from the visible area's edge when the page scrolls it
    // into view.
    virtual int ScrollMargin() const { return 0; }
    virtual void SetScrollMargin(int /*margin*/) {}
    // The menu a right click in a table cell of the page shows: the tables' menu of the frame the page stands in
    // (a top frame's and a child frame's differ); nil when the page has none.
    virtual QMenu *TablePopup() const { return nullptr; }
};

// A page view on screen: its content and its visible part. The controls and boxes that stand on a page take it.
class TVekPageModel : public TPageObjects, public TPageViewport {
public:
    TVekPageModel *View() override { return this; }
};
