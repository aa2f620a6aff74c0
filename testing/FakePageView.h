// The doubles of the page seam (document/uVekPageModel.h) and of a page object's control, one per interface, for
// the tests and fuzz targets: each answers from plain fields and records what it is told.
// - FakeControl: a page-object control (TObjectControl); it records the steps of its making.
// - PageObjectsDouble<Base>: the page's content (TPageObjects): control registry, objects by index, page-local
//   objects, sizes of embedded objects, tables, edits and spelling requests.
// - ViewportDouble<Base>: the visible part of a page (TPageViewport): scrolling and what registers on the page.
// - SelectionDouble<Base> and FrameServicesDouble<Base>: the two sides of a frame set (TFrameSelection,
//   TFrameServices); both write to one call log.
// - FakeNestedFrameSet: the read-only frame set of a floating frame (TVekNestedFrameSet).
// Base is the interface itself or a class that combines it with others, so the doubles stack: PageDouble is a page
// view (objects and viewport) that is no widget; FakePageView is one that is a QWidget, so controls can stand on it
// and find it, and a member of the undo chain; FakeFrameSet is a frame set widget.
#pragma once

#include "document/ObjectControls.h"
#include "document/uVekPageModel.h"
#include "document/uVekundo.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TVekset;

namespace testing_support {

// A page-object control as the widget library makes one: it knows its object and its registry index, records the
// steps of its making and of later calls in `steps`, and reports the size and media flags it is given.
class FakeControl : public QObject, public TObjectControl {
public:
    using QObject::QObject;
    std::vector<std::string> steps; // "index", "frameset", "object", "readonly", "animated", "locked"/"unlocked",
                                    // "hide", "store"
    int index = -1;
    TVekoggetto *object = nullptr;
    bool locked = false;
    int stores = 0;
    std::function<void(TVekoggetto &)> onStore; // what the user's edit writes into the object
    std::optional<std::uint32_t> mediaFlags;    // what a clip's control reports
    int width = 0, height = 0;
    bool modeDependent = false; // looks different while reading (laid out as a placeholder then)

    void SetRegistryIndex(int i) override { index = i, steps.emplace_back("index"); }
    int RegistryIndex() const override { return index; }
    void SetFrameSet(QObject *) override { steps.emplace_back("frameset"); }
    void SetObject(TVekoggetto *o) override { object = o, steps.emplace_back("object"); }
    TVekoggetto *BoundObject() const override { return object; }
    void SetReadOnly(bool) override { steps.emplace_back("readonly"); }
    void SetAnimated(bool) override { steps.emplace_back("animated"); }
    void SetLocked(bool on) override { locked = on, steps.emplace_back(on ? "locked" : "unlocked"); }
    void HideControl() override { steps.emplace_back("hide"); }
    void StoreToObject() override
    {
        ++stores;
        steps.emplace_back("store");
        if (onStore && object)
            onStore(*object);
    }
    bool NeedsModeRefresh(bool readOnly) const override { return modeDependent && readOnly; }
    int ControlWidth() const override { return width; }
    int ControlHeight() const override { return height; }
    std::optional<std::uint32_t> MediaFlags() const override { return mediaFlags; }
};

// The page's content. Without a widget of its own the page is `page`, a plain QObject the controls are parented
// to.
template <class Base = TPageObjects> class PageObjectsDouble : public Base {
public:
    QObject page;
    QObject *frameSetObject = nullptr; // FrameSet()
    bool readOnly = false, animated = true, modified = false;

    // The control registry; `objects` answers IndexedObject when it is not empty (index = position), else the
    // object a registered control reports through `objectOf` (unset: a FakeControl's object).
    TVekundoIndiciList registry;
    std::vector<TVekoggetto *> objects;
    std::function<TVekoggetto *(QObject *control)> objectOf;
    std::map<ObjectId, TVekoggetto *> locals;
    std::function<TVekTableCells *(TVekoggetto &table)> tables;
    // Embedded objects are this big unless `sizes` (or, when set, `sizeFor` by the width available) says otherwise;
    // the widths the layout sized them for.
    ObjectSize embeddedSize{30, 20};
    std::map<const TVekoggetto *, ObjectSize> sizes;
    std::function<ObjectSize(int available)> sizeFor;
    std::vector<int> sizedFor;
    // What the boxes asked of the page's background spelling: stops, and the modes scheduled.
    int spellStops = 0;
    std::vector<int> spellSchedules;

    QObject *PageObject() override { return &page; }
    QPointer<QObject> GuardedPageObject() override { return &page; }
    QObject *FrameSet() const override { return frameSetObject; }
    bool IsReadOnly() const override { return readOnly; }
    bool IsAnimated() const override { return animated; }
    int RegisterControl(QObject *control) override { return registry.Add(control); }
    TVekoggetto *IndexedObject(int index) override
    {
        if (!objects.empty())
            return index >= 0 && index < static_cast<int>(objects.size()) ? objects[static_cast<std::size_t>(index)]
                                                                          : nullptr;
        QObject *control = registry.Get(index);
        if (control && objectOf)
            return objectOf(control);
        auto *fake = dynamic_cast<FakeControl *>(control);
        return fake ? fake->object : nullptr;
    }
    int ControlIndexOf(TVekoggetto &object) override
    {
        const auto it = std::find(objects.begin(), objects.end(), &object);
        return it != objects.end() ? static_cast<int>(it - objects.begin()) : Base::ControlIndexOf(object);
    }
    TVekTableCells *TableOf(TVekoggetto &table) override { return tables ? tables(table) : nullptr; }
    ObjectSize SizeEmbedded(TVekoggetto &object, int available, bool readOnlyBox) override
    {
        sizedFor.push_back(available);
        if (sizeFor && !sizes.count(&object))
            return sizeFor(available);
        return EmbeddedSize(object, readOnlyBox);
    }
    ObjectSize EmbeddedSize(TVekoggetto &object, bool) override
    {
        const auto it = sizes.find(&object);
        return it == sizes.end() ? embeddedSize : it->second;
    }
    TVekoggetto *LocalObject(ObjectId id) override
    {
        const auto it = locals.find(id);
        return it == locals.end() ? nullptr : it->second;
    }
    void SetModified() override { modified = true; }
    void StopSpellCheck() override { ++spellStops; }
    void ScheduleSpellCheck(int mode) override { spellSchedules.push_back(mode); }
};

// The visible part of a page. Scroll positions are plain numbers; with `frozen` a scroll request is counted but
// changes nothing.
template <class Base = TPageViewport> class ViewportDouble : public Base {
public:
    int hpos = 0, vpos = 0, hrange = 0, vrange = 0, clientW = 300, clientH = 200;
    bool frozen = false;
    int scrollRequests = 0, refreshes = 0;
    int margin = 50;
    // What registered with the page: anchors, auto links, embedded frame sets.
    std::vector<QObject *> anchors, autoLinks, frameSets;

    int HorzScrollPos() const override { return hpos; }
    int VertScrollPos() const override { return vpos; }
    void SetHorzScrollPos(int p) override { scrollTo(hpos, p); }
    void SetVertScrollPos(int p) override { scrollTo(vpos, p); }
    int HorzRange() const override { return hrange; }
    int VertRange() const override { return vrange; }
    void SetHorzRange(int r) override { hrange = r; }
    void SetVertRange(int r) override { vrange = r; }
    int ClientWidth() const override { return clientW; }
    int ClientHeight() const override { return clientH; }
    void RefreshFrameSets() override { ++refreshes; }
    void AddAnchor(QObject *o) override { anchors.push_back(o); }
    void RemoveAnchor(QObject *o) override { std::erase(anchors, o); }
    void AddAutoLink(QObject *o) override { autoLinks.push_back(o); }
    void RemoveAutoLink(QObject *o) override { std::erase(autoLinks, o); }
    void AddFrameSet(QObject *o) override { frameSets.push_back(o); }
    void RemoveFrameSet(QObject *o) override { std::erase(frameSets, o); }
    int ScrollMargin() const override { return margin; }
    void SetScrollMargin(int m) override { margin = m; }

private:
    void scrollTo(int &position, int p)
    {
        ++scrollRequests;
        if (!frozen)
            position = p;
    }
};

// A page view that is no widget: its controls are parented to `page`.
using PageDouble = ViewportDouble<PageObjectsDouble<TVekPageModel>>;

// The one call log both sides of a frame set double write to.
struct FrameSetCallLog {
    FrameSetCallLog() = default;
    // Shared by both sides of one frame set: never copied with one of them.
    FrameSetCallLog(const FrameSetCallLog &) = delete;
    FrameSetCallLog &operator=(const FrameSetCallLog &) = delete;

    std::vector<std::string> log; // "selected", "deselected", "current", "ruler", "selection", "link popup",
                                  // "inactive popup"
};

// The frame set's selection and the state its commands read.
template <class Base = TFrameSelection> class SelectionDouble : public Base, public virtual FrameSetCallLog {
public:
    QPointer<QObject> current; // cleared when the control goes, as a frame set's current control is
    bool boundaries = true, readOnly = false, modified = false, engQuotes = false, wrapper = false;
    std::uint8_t searchOptions = 0;
    bool autoSpell = false, spellerOpen = false, stopSpelling = false;

    void ControlSelected(QObject *) override { log.emplace_back("selected"); }
    void ControlDeselected(QObject *) override { log.emplace_back("deselected"); }
    void SetCurrentControl(QObject *c) override
    {
        current = c;
        log.emplace_back("current");
    }
    QObject *CurrentControl() const override { return current; }
    bool ShowBoundaries() const override { return boundaries; }
    bool IsReadOnly() const override { return readOnly; }
    void DoRulerPosChanged(QObject *) override { log.emplace_back("ruler"); }
    void SelectionChanged(QObject *) override { log.emplace_back("selection"); }
    void SetModified() override { modified = true; }
    bool IsModified() const override { return modified; }
    bool AutoEngQuote() const override { return engQuotes; }
    bool WrapperMode() const override { return wrapper; }
    std::uint8_t SearchOptions() const override { return searchOptions; }
    bool AutoSpellCheck() const override { return autoSpell; }
    void SetAutoSpellCheck(bool value) override { autoSpell = value; }
    bool SpellCheckerOpen() const override { return spellerOpen; }
    bool StopSpellChecking() const override { return stopSpelling; }
};

// What the frame set does for its pages' boxes and objects.
template <class Base = TFrameServices> class FrameServicesDouble : public Base, public virtual FrameSetCallLog {
public:
    int stylesAdded = 0;
    int dropChoice = -1;                 // the drop menu's answer
    std::vector<TVekoggetto *> followed; // the links followed, and the link of the last link popup
    TVekoggetto *popupLink = nullptr;
    std::vector<std::string> droppedFiles; // the names of the last files dropped on a box
    bool activePreview = false, anchorPreview = false, autoJump = false, previewMode = false;
    std::vector<QObject *> framesSelected; // the pages whose frames a click selected
    std::function<std::string(TVekoggetto &)> hint;
    std::vector<TVekoggetto *> properties; // the objects whose properties were asked for
    std::map<TFramePopup, QMenu *> popups;
    std::function<TVekNestedFrameSet *(QObject *parent)> nested;

    void StylesAdded() override { ++stylesAdded; }
    void FollowLink(QObject *, TVekoggetto *object) override { followed.push_back(object); }
    int DropMenu(QPoint) override { return dropChoice; }
    void LinkPopup(QObject *, TVekoggetto *link, QPoint) override
    {
        popupLink = link;
        log.emplace_back("link popup");
    }
    void InactivePopup(QObject *, QPoint) override { log.emplace_back("inactive popup"); }
    void FilesDropped(const std::vector<std::string> &names, QObject *) override { droppedFiles = names; }
    bool ActivePreview() const override { return activePreview; }
    void SelectFrameOf(QObject *page) override { framesSelected.push_back(page); }
    bool AnchorPreviewShown() const override { return anchorPreview; }
    bool AutoJumping() const override { return autoJump; }
    bool InPreviewMode() const override { return previewMode; }
    std::string ObjectHint(TVekoggetto &object) override { return hint ? hint(object) : std::string(); }
    void ObjectProperties(TVekoggetto &object) override { properties.push_back(&object); }
    QMenu *ObjectPopup(TFramePopup which) override
    {
        const auto it = popups.find(which);
        return it == popups.end() ? nullptr : it->second;
    }
    TVekNestedFrameSet *CreateNestedFrameSet(QObject *parent) override { return nested ? nested(parent) : nullptr; }
};

// A nested frame set as a hosting frame set makes it (a child widget of the floating frame that asks for it),
// recording what the floating frame asks of it.
class FakeNestedFrameSet : public QWidget, public TVekNestedFrameSet {
public:
    explicit FakeNestedFrameSet(QWidget *parent = nullptr) : QWidget(parent) {}
    bool autoJump = false, showNested = false;
    std::string floatingName;
    std::vector<ObjectId> shown; // the pages shown, in order

    QObject *FrameSetObject() override { return this; }
    void SetAutoJump(bool value) override { autoJump = value; }
    void SetShowNested(bool value) override { showNested = value; }
    void SetFloatingName(const std::string &name) override { floatingName = name; }
    void ShowPage(ObjectId id) override { shown.push_back(id); }
};

// A widget, so page views can stand in it as they stand in a real frame set.
class FakeFrameSet : public QWidget,
                     public SelectionDouble<FrameServicesDouble<TVekFrameSetLink>>,
                     public TUndoChainMember {
public:
    // The document is the one the frame set shows (its frame-set registry takes the frame set for undo chains).
    explicit FakeFrameSet(TVekset *document = nullptr) : document_(document) {}

    TVekundoIndiciList pages;

    Role UndoRole() const override { return Role::FrameSet; }
    int UndoIndex() override;
    TVekset *UndoDocument() override { return document_; }
    TVekundoIndiciList *ChildRegistry() override { return &pages; }

private:
    TVekset *document_;
};

class FakePageView : public QWidget, public PageDouble, public TUndoChainMember {
public:
    // Without a frame set the page makes one of its own.
    explicit FakePageView(FakeFrameSet *frameSet = nullptr, QWidget *parent = nullptr);

    FakeFrameSet &frameSet() { return *frameSet_; }
    void UseFrameSet(FakeFrameSet *frameSet) { frameSet_ = frameSet ? frameSet : &ownFrameSet_; }

    QObject *PageObject() override { return this; }
    QPointer<QObject> GuardedPageObject() override { return this; }
    QObject *FrameSet() const override { return frameSet_; }
    void MarkUndoModified() override { modified = true; }

    // ---- the undo chain
    Role UndoRole() const override { return Role::PageView; }
    int UndoIndex() override;
    TVekundoIndiciList *ChildRegistry() override { return &registry; }

private:
    FakeFrameSet ownFrameSet_;
    FakeFrameSet *frameSet_;
};

} // namespace testing_support
