// A page view and a frame set for tests: plain fields answer the page model (control registry, objects by index,
// page-local objects, sizes of embedded objects, tables, scrolling) and the frame set records what its controls
// tell it. The page is a QWidget, so controls can stand on it and find it, and a member of the undo chain.
#pragma once

#include "document/ObjectControls.h"
#include "document/uVekPageModel.h"
#include "document/uVekundo.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TVekset;

namespace testing_support {

// A page-object control as the widget library makes one: it knows its object and its registry index.
class FakeControl : public QObject, public TObjectControl {
public:
    using QObject::QObject;
    int index = -1;
    TVekoggetto *object = nullptr;
    std::optional<std::uint32_t> mediaFlags; // what a clip's control reports
    void SetRegistryIndex(int i) override { index = i; }
    int RegistryIndex() const override { return index; }
    void SetFrameSet(QObject *) override {}
    void SetObject(TVekoggetto *o) override { object = o; }
    TVekoggetto *BoundObject() const override { return object; }
    void SetReadOnly(bool) override {}
    void SetAnimated(bool) override {}
    void SetLocked(bool) override {}
    void HideControl() override {}
    std::optional<std::uint32_t> MediaFlags() const override { return mediaFlags; }
};

// A widget, so page views can stand in it as they stand in a real frame set.
class FakeFrameSet : public QWidget, public TVekFrameSetLink, public TUndoChainMember {
public:
    // The document is the one the frame set shows (its frame-set registry takes the frame set for undo chains).
    explicit FakeFrameSet(TVekset *document = nullptr) : document_(document) {}

    std::vector<std::string> log; // "selected", "deselected", "current", "ruler", "selection"
    QPointer<QObject> current;    // cleared when the control goes, as a frame set's current control is
    bool boundaries = true, readOnly = false, modified = false, engQuotes = false;
    TVekundoIndiciList pages;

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
    bool AutoEngQuote() const override { return engQuotes; }
    int dropChoice = -1; // the drop menu's answer
    int DropMenu(QPoint) override { return dropChoice; }
    std::vector<TVekoggetto *> followed; // the links followed, and the link of the last link popup
    TVekoggetto *popupLink = nullptr;
    void FollowLink(QObject *, TVekoggetto *object) override { followed.push_back(object); }
    void LinkPopup(QObject *, TVekoggetto *link, QPoint) override
    {
        popupLink = link;
        log.emplace_back("link popup");
    }
    void InactivePopup(QObject *, QPoint) override { log.emplace_back("inactive popup"); }
    bool wrapper = false;
    bool WrapperMode() const override { return wrapper; }
    std::vector<std::string> droppedFiles; // the names of the last files dropped on a box
    void FilesDropped(const std::vector<std::string> &names, QObject *) override { droppedFiles = names; }
    bool IsModified() const override { return modified; }
    bool activePreview = false, autoSpell = false, spellerOpen = false, stopSpelling = false;
    std::uint8_t searchOptions = 0;
    bool ActivePreview() const override { return activePreview; }
    std::uint8_t SearchOptions() const override { return searchOptions; }
    bool AutoSpellCheck() const override { return autoSpell; }
    void SetAutoSpellCheck(bool value) override { autoSpell = value; }
    bool SpellCheckerOpen() const override { return spellerOpen; }
    bool StopSpellChecking() const override { return stopSpelling; }
    std::vector<QObject *> framesSelected; // the pages whose frames a click selected
    void SelectFrameOf(QObject *page) override { framesSelected.push_back(page); }
    bool anchorPreview = false, autoJump = false, previewMode = false;
    bool AnchorPreviewShown() const override { return anchorPreview; }
    bool AutoJumping() const override { return autoJump; }
    bool InPreviewMode() const override { return previewMode; }
    std::function<std::string(TVekoggetto &)> hint;
    std::string ObjectHint(TVekoggetto &object) override { return hint ? hint(object) : std::string(); }
    std::vector<TVekoggetto *> properties; // the objects whose properties were asked for
    void ObjectProperties(TVekoggetto &object) override { properties.push_back(&object); }
    std::map<TFramePopup, QMenu *> popups;
    QMenu *ObjectPopup(TFramePopup which) override
    {
        const auto it = popups.find(which);
        return it == popups.end() ? nullptr : it->second;
    }
    std::function<TVekNestedFrameSet *(QObject *parent)> nested;
    TVekNestedFrameSet *CreateNestedFrameSet(QObject *parent) override { return nested ? nested(parent) : nullptr; }

    Role UndoRole() const override { return Role::FrameSet; }
    int UndoIndex() override;
    TVekset *UndoDocument() override { return document_; }
    TVekundoIndiciList *ChildRegistry() override { return &pages; }

private:
    TVekset *document_;
};

class FakePageView : public QWidget, public TVekPageModel, public TUndoChainMember {
public:
    // Without a frame set the page makes one of its own.
    explicit FakePageView(FakeFrameSet *frameSet = nullptr, QWidget *parent = nullptr);

    FakeFrameSet &frameSet() { return *frameSet_; }
    void UseFrameSet(FakeFrameSet *frameSet) { frameSet_ = frameSet ? frameSet : &ownFrameSet_; }

    // The control registry; `objects` answers IndexedObject when it is not empty (index = position), else the
    // object a registered TObjectControl-like control reports through `objectOf`.
    TVekundoIndiciList registry;
    std::vector<TVekoggetto *> objects;
    // Unset: a FakeControl's object.
    std::function<TVekoggetto *(QObject *control)> objectOf;
    std::map<ObjectId, TVekoggetto *> locals;
    std::function<TVekTableCells *(TVekoggetto &table)> tables;
    // Embedded objects are this big unless `sizes` says otherwise; the widths the layout sized them for.
    ObjectSize embeddedSize{30, 20};
    std::map<const TVekoggetto *, ObjectSize> sizes;
    std::vector<int> sizedFor;

    bool readOnly = false, animated = true;
    // Scroll positions are plain numbers; with `frozen` a scroll request is counted but changes nothing.
    int hpos = 0, vpos = 0, hrange = 0, vrange = 0, clientW = 300, clientH = 200;
    bool frozen = false;
    int scrollRequests = 0, refreshes = 0;
    int margin = 50;
    bool modified = false;

    // What registered with the page: anchors, auto links, embedded frame sets.
    std::vector<QObject *> anchors, autoLinks, frameSets;
    void AddAnchor(QObject *o) override { anchors.push_back(o); }
    void RemoveAnchor(QObject *o) override { std::erase(anchors, o); }
    void AddAutoLink(QObject *o) override { autoLinks.push_back(o); }
    void RemoveAutoLink(QObject *o) override { std::erase(autoLinks, o); }
    void AddFrameSet(QObject *o) override { frameSets.push_back(o); }
    void RemoveFrameSet(QObject *o) override { std::erase(frameSets, o); }

    // ---- the page model
    QObject *PageObject() override { return this; }
    QObject *FrameSet() const override { return frameSet_; }
    bool IsReadOnly() const override { return readOnly; }
    bool IsAnimated() const override { return animated; }
    int RegisterControl(QObject *control) override { return registry.Add(control); }
    TVekoggetto *IndexedObject(int index) override;
    int ControlIndexOf(TVekoggetto &object) override;
    TVekTableCells *TableOf(TVekoggetto &table) override { return tables ? tables(table) : nullptr; }
    ObjectSize SizeEmbedded(TVekoggetto &object, int available, bool readOnly) override;
    ObjectSize EmbeddedSize(TVekoggetto &object, bool readOnly) override;
    TVekoggetto *LocalObject(ObjectId id) override;
    int HorzScrollPos() const override { return hpos; }
    int VertScrollPos() const override { return vpos; }
    void SetHorzScrollPos(int p) override;
    void SetVertScrollPos(int p) override;
    int HorzRange() const override { return hrange; }
    int VertRange() const override { return vrange; }
    void SetHorzRange(int r) override { hrange = r; }
    void SetVertRange(int r) override { vrange = r; }
    int ClientWidth() const override { return clientW; }
    int ClientHeight() const override { return clientH; }
    void RefreshFrameSets() override { ++refreshes; }
    int ScrollMargin() const override { return margin; }
    void SetScrollMargin(int m) override { margin = m; }
    void SetModified() override { modified = true; }
    void MarkUndoModified() override { modified = true; }
    // What the boxes asked of the page's background spelling: stops, and the modes scheduled.
    int spellStops = 0;
    std::vector<int> spellSchedules;
    void StopSpellCheck() override { ++spellStops; }
    void ScheduleSpellCheck(int mode) override { spellSchedules.push_back(mode); }

    // ---- the undo chain
    Role UndoRole() const override { return Role::PageView; }
    int UndoIndex() override;
    TVekundoIndiciList *ChildRegistry() override { return &registry; }

private:
    FakeFrameSet ownFrameSet_;
    FakeFrameSet *frameSet_;
};

} // namespace testing_support
