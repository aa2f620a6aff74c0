/*
 * Writes a frame set's tree of frames out as a template file or as a map object in the document,
 * reads a template back, and changes page references and sizes in the live tree. Saving walks down
 * from TopFrame, while loading parses the bytes into a TFrameNode tree before it replaces the live
 * frames. The page host reaches StoreFrameMap, NewPage and CommitShownPages through the hooks that
 * InstallFrameSetEditing fills, so that function has to run before the host needs to store a map
 * or make a page.
 */
#include "edit/uVekCorniceEdit.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "frames/uVekCornice.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"
#include "platform/Win1252.h"

#include <QDir>

#include <algorithm>

namespace {

// A name from the user or a dialog reduced to a file name in the templates folder: no folders, ".frm" at the end.
std::string layoutPath(const std::string &name)
{
    std::string base = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    if (base.empty() || base == "." || base == "..")
        return {};
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    // The length test also keeps size() - 4 from wrapping below zero. "MENU.FRM" stays as it is,
    // "menu" becomes "menu.frm".
    if (base.size() < 4 || lower(base.substr(base.size() - 4)) != ".frm")
        base += ".frm";
    return FrameTemplatesFolder() + plat::cp1252ToUtf8(base);
}

} // namespace

// Both refusals come before the first byte is written, so they leave the stream untouched. A tree
// of one frame is refused without a message.
bool SaveFrameLayout(TVekCustomFrameSet &frameSet, plat::Stream &stream, int mode)
{
    TVekFrame *top = frameSet.TopFrame.data();
    if (!top) {
        ShowErrorBox("Errore in salvataggio frames.");
        return false;
    }
    if (!top->HasChildFrames())
        return false;
    stream.writeBytes(FrameLayoutHeader());
    return top->WriteFrameRecord(stream, mode);
}

// Reads from the start of the stream wherever its position stands. An empty stream or one that
// does not parse returns false with the frames on screen unchanged.
bool LoadFrameLayout(TVekCustomFrameSet &frameSet, plat::Stream &stream, int mode)
{
    if (stream.size() == 0)
        return false;
    stream.setPosition(0);
    const std::optional<TFrameNode> tree = ReadFrameLayoutStream(stream.readRest());
    if (!tree) {
        ShowErrorBox("File format error!");
        return false;
    }
    // The selected frame may stand in the tree deleted below, so the pointer is dropped first.
    frameSet.SelectedFrame = nullptr;
    auto *top = new TVekFrame(&frameSet, &frameSet);
    TAlignedPanel::SetAlign(top, TAlign::alClient);
    top->CopySettingsFrom(frameSet);
    top->ReadFrameRecord(*tree);
    delete frameSet.TopFrame.data();
    frameSet.TopFrame = top;
    top->lower();
    top->show();
    frameSet.Realign();
    // Children divide the size of their parent, so the top frame is aligned to the client area
    // before they are arranged.
    top->ArrangeChildFrames();
    ResetLeafPages(*top, mode);
    frameSet.SetCurrentControl(nullptr);
    frameSet.LastFocusedBox = nullptr;
    return true;
}

std::string FrameTemplatesFolder()
{
    const std::string folder = plat::programFolder(Identity().program) + "FrameTemplates/";
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

bool SaveFrameLayoutFile(TVekCustomFrameSet &frameSet, const std::string &name)
{
    const std::string path = layoutPath(name);
    if (path.empty())
        return false;
    // The tree goes to memory first, so a refused layout does not touch a file already saved under
    // that name.
    plat::MemoryStream bytes;
    if (!SaveFrameLayout(frameSet, bytes, 0))
        return false;
    try {
        plat::ReplacingFile file(path);
        file.stream().writeBytes(bytes.data());
        file.commit();
        return true;
    } catch (const plat::StreamError &e) {
        ShowErrorBox(e.what());
        return false;
    }
}

bool LoadFrameLayoutFile(TVekCustomFrameSet &frameSet, const std::string &name)
{
    const std::string path = layoutPath(name);
    if (path.empty())
        return false;
    plat::MemoryStream bytes;
    try {
        bytes.loadFromFile(path);
    } catch (const plat::StreamError &e) {
        ShowErrorBox(e.what());
        return false;
    }
    return LoadFrameLayout(frameSet, bytes, 0);
}

// The map returned is not registered in the document and belongs to the caller. Null means there
// is no document or no split frame to describe.
std::unique_ptr<TVekoggetto> CreateFrameMapObject(TVekCustomFrameSet &frameSet)
{
    TVekFrame *top = frameSet.TopFrame.data();
    if (!top || !top->HasChildFrames() || !frameSet.LinkedVekset())
        return nullptr;
    std::unique_ptr<TVekoggetto> map = frameSet.LinkedVekset()->Objects().NewObject(mappaFrame);
    map->InitNew();
    // Unlike a template file, the map's bytes start without a header, so the record size is kept
    // in the object itself.
    vek::FrameSetEdit(*map).SetModelValue(static_cast<std::int32_t>(TFrameRecord::Size));
    auto data = std::make_unique<plat::MemoryStream>();
    top->WriteFrameRecord(*data, 0);
    map->SetPrimary(std::move(data));
    return map;
}

// Returns the number the page host stores in the page as its frame set, or -1 when the page has no
// map. A map that already exists is rewritten in place and keeps its number.
std::int32_t StoreFrameMap(TVekCustomFrameSet &frameSet)
{
    TVekFrame *top = frameSet.TopFrame.data();
    TVekset *document = frameSet.LinkedVekset();
    if (!top || !document)
        return -1;
    TVekoggetto *map = frameSet.FrameMapObject;
    if (!map) {
        if (!top->HasChildFrames())
            return -1;
        std::unique_ptr<TVekoggetto> made = document->Objects().NewObject(mappaFrame);
        made->InitNew();
        map = document->Objects().Register(std::move(made));
        frameSet.FrameMapObject = map;
    } else if (!top->HasChildFrames()) {
        if (map->Registered) {
            map->Clear();
        } else {
            // The frame set never owns a map: an unregistered one is only forgotten.
            ShowInfoBox("Free imprevisto di mappa cornici. Potrebbe essere possibile continuare normalmente.");
        }
        frameSet.FrameMapObject = nullptr;
        return -1;
    }
    vek::FrameSetEdit(*map).SetModelValue(static_cast<std::int32_t>(TFrameRecord::Size));
    auto data = std::make_unique<plat::MemoryStream>();
    top->WriteFrameRecord(*data, 1);
    map->SetPrimary(std::move(data));
    return map->Number;
}

// Changes each leaf that refers to oldPage, not just the first one found; the Page field of a
// frame with children is left alone.
void ReplaceLeafPageRef(TVekFrame &frame, std::int32_t oldPage, std::int32_t newPage)
{
    if (!frame.HasChildFrames()) {
        if (frame.FrameRecord.Page == oldPage)
            frame.FrameRecord.Page = newPage;
        return;
    }
    for (TVekFrame *child : frame.ChildFrames)
        ReplaceLeafPageRef(*child, oldPage, newPage);
}

void ReplacePageRef(TVekCustomFrameSet &frameSet, std::int32_t oldPage, std::int32_t newPage)
{
    if (frameSet.TopFrame)
        ReplaceLeafPageRef(*frameSet.TopFrame, oldPage, newPage);
}

void ResetLeafPages(TVekFrame &frame, int mode)
{
    if (!frame.HasChildFrames()) {
        frame.ShowPage(nullptr);
        if (mode == 1)
            frame.FrameRecord.Page = -1;
        return;
    }
    for (TVekFrame *child : frame.ChildFrames)
        ResetLeafPages(*child, mode);
}

// The value is taken in the unit the frame already uses; a frame of kind Rest ignores it. The top
// frame has no siblings to share with and is put back to 100 percent.
void SetFrameSize(TVekFrame &frame, std::int32_t value)
{
    TVekFrame *parent = frame.ParentFrame();
    TFrameRecord &r = frame.FrameRecord;
    if (!parent) {
        r.SizePercent = 100;
        r.SizeKindValue = TFrameRecord::Percent;
        return;
    }
    if (r.SizeKindValue == TFrameRecord::Percent)
        r.SizePercent = value;
    else if (r.SizeKindValue == TFrameRecord::Pixels)
        r.SizePixels = value;
    const bool anyPercent = std::any_of(parent->ChildFrames.begin(), parent->ChildFrames.end(), [](TVekFrame *c) {
        return c->FrameRecord.SizeKindValue == TFrameRecord::Percent;
    });
    // With no percent child left, something must take up the slack when the last child is resized.
    // Pixel children of 200 and 300 in a space of 600: the first becomes Rest and gets 600 - 300 =
    // 300.
    if (!anyPercent && !parent->ChildFrames.empty() && parent->ChildFrames.back() == &frame)
        parent->ChildFrames.front()->FrameRecord.SizeKindValue = TFrameRecord::Rest;
    parent->ArrangeChildFrames();
}

int NewPage(TVekset &document)
{
    std::unique_ptr<TVekoggetto> page = document.Objects().NewObject(testoHtml);
    page->Clear();
    page->InitNew();
    TVekoggetto *registered = document.Objects().Register(std::move(page));
    return registered ? static_cast<int>(registered->Number) : -1;
}

// Commits by saving the views and then closing and reopening the main page. The caret is saved as
// positions rather than pointers, because the boxes do not outlive Clear.
int CommitShownPages(TVekCustomFrameSet &frameSet, TVekpage &view)
{
    std::vector<TPosListEl> caret;
    SaveCaretPath(frameSet, caret);
    QPointer<TVekpage> page = &view;
    frameSet.SavePageViews();
    // A committed page's number names the stored page, a new text's the slot it was stored in.
    const int number = page ? page->ShownPageNumber : -1;
    // Read before Clear, which sets the main page to -1 and also empties the navigator's history.
    const int main = frameSet.MainPageNumber();
    frameSet.Clear();
    frameSet.SetMainPageNumber(main);
    RestoreCaretPath(frameSet, caret);
    return number;
}

void InstallFrameSetEditing()
{
    FrameSetEditingHooks &hooks = FrameSetEditing();
    hooks.StoreFrameMap = StoreFrameMap;
    hooks.NewPage = NewPage;
    hooks.CommitShownPages = CommitShownPages;
}
