/*
 * Carries out the author's changes to a picture and its click zones: adding, pasting, deleting,
 * restacking and scaling. InstallImageEditing() fills the hooks through which the picture and zone
 * controls reach this code. A backup is taken before zones or sizes are touched, so it holds the
 * state to go back to. Several operations end by telling the frame set which control is now
 * current, and a picture without a frame set is accepted throughout.
 */
#include "edit/uMyyImageEdit.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "foundation/OxClipbrd.h"
#include "foundation/uMsgDir.h"
#include "objects/uMyyImage.h"
#include "textbox/uVekboxView.h"
#include "edit/uMyyVisualEdit.h"

#include <algorithm>

namespace {

constexpr const char *kNoMoreZones = "No more areas available for this image.";

void backup(TMyyImage &image, const char *caption)
{
    TimBackup::Create(image, 0, caption);
}

void frameSetModified(TMyyImage &image)
{
    if (TVekFrameSetLink *fs = image.GetFrameSet())
        fs->SetModified();
}

// The zones follow the picture from the displayed size of its record to the control's size, which then becomes
// the displayed size.
void scaleZonesToControl(TMyyImage &image)
{
    TVekoggetto *object = image.Obj();
    if (!object)
        return;
    const vek::PlacedPictureEdit placed(*object);
    // Read before the loop and overwritten only after it: the zones are scaled from this size, and
    // once the record holds the control's size, a second call finds old and new equal.
    const int oldWidth = placed.Width();
    const int oldHeight = placed.Height();
    for (TMyyZona *zone : image.Zones) {
        const ZoneRect r = ScaleZone(zone->Rect(), oldWidth, oldHeight, image.width(), image.height());
        zone->SetBounds(r.Left, r.Top, r.Width, r.Height);
    }
    placed.SetWidth(image.width());
    placed.SetHeight(image.height());
}

void pasteInto(TMyyImage &image)
{
    backup(image, "Clipboard insertion");
    TOxClipboard &clip = OxClipboard();
    std::string bytes;
    if (clip.HasFormat(PictureClipFormat)) {
        // Read and left alone: a picture pasted on a picture changes nothing.
        clip.GetStream(PictureClipFormat, bytes);
        return;
    }
    if (clip.HasFormat(ZoneClipFormat)) {
        clip.GetStream(ZoneClipFormat, bytes);
        const std::optional<ClickZoneRecord> zone = ParseZoneClipData(bytes);
        if (!zone)
            return;
        // A 31st zone would find no slot when the picture is stored.
        if (!CanAddZone(image.Zones.size())) {
            ShowInfoBox(kNoMoreZones);
            return;
        }
        TMyyZona *pasted = InsertNewZone(image, *zone, true);
        // Set off by 5 pixels so that it does not exactly cover the zone it was copied from: a
        // copy of a zone at 20, 30 lands at 25, 35.
        pasted->move(pasted->x() + 5, pasted->y() + 5);
        return;
    }
    // A bitmap replaces the picture through the frame set's handler, which does not exist yet; the layout is
    // refreshed as after any paste of a picture.
    image.RequestRelayout(true);
}

} // namespace

// Neither checks the number of zones nor takes a backup; the callers here do both first. The
// picture owns the new zone as its Qt child. With applyLink the record's link is resolved on this
// page; without it the zone gets only the rectangle and has no link object.
TMyyZona *InsertNewZone(TMyyImage &image, const ClickZoneRecord &record, bool applyLink)
{
    auto *zone = new TMyyZona(&image);
    zone->SetReadOnly(image.IsReadOnly());
    if (applyLink)
        zone->ApplyRecord(record);
    else
        zone->SetBounds(record.Left, record.Top, record.Width, record.Height);
    zone->UpdateCursor();
    image.Zones.insert(image.Zones.begin(), zone);
    zone->ShowFrame(true);
    zone->show();
    zone->raise();
    zone->BorderGroup()->BringToFront();
    if (TVekFrameSetLink *fs = image.GetFrameSet())
        fs->SetCurrentControl(zone);
    return zone;
}

void AddZone(TMyyImage &image)
{
    if (!CanAddZone(image.Zones.size())) {
        ShowInfoBox(kNoMoreZones);
        return;
    }
    // Taken after the limit check, so a refused zone leaves no backup behind.
    backup(image, "Click area / hot spot area add");
    ZoneRect rect{0, 0, 30, 30};
    if (const auto place = NewZonePlace(image.State.LastMouseX, image.State.LastMouseY, image.width(), image.height()))
        rect.Left = place->Left, rect.Top = place->Top;
    // No link object: the zone is stored with link 0.
    InsertNewZone(image, ClickZoneRecord::Make(0, rect), false);
    frameSetModified(image);
}

void DeleteZoneAt(TMyyImage &image, int listIndex)
{
    if (listIndex < 0 || listIndex >= static_cast<int>(image.Zones.size()))
        return;
    backup(image, "Click area / hot spot deletion");
    TMyyZona *zone = image.Zones[static_cast<std::size_t>(listIndex)];
    // The frame set must let go of the zone before it is deleted, or it would keep a pointer to a
    // destroyed control.
    if (TVekFrameSetLink *fs = image.GetFrameSet(); fs && fs->CurrentControl() == zone)
        fs->SetCurrentControl(nullptr);
    zone->BorderGroup()->SetSelectedLocked(true);
    zone->BorderGroup()->SetSelectedLocked(false);
    zone->ShowFrame(false);
    image.Zones.erase(image.Zones.begin() + listIndex);
    delete zone;
    if (image.CanTakeFocus())
        image.setFocus(Qt::OtherFocusReason);
    image.update();
}

void DeleteSelectedZone(TMyyImage &image)
{
    const int selected = image.SelectedZoneListIndex();
    if (selected < 0)
        return;
    DeleteZoneAt(image, selected);
    if (TVekFrameSetLink *fs = image.GetFrameSet()) {
        fs->SetCurrentControl(&image);
        fs->SetModified();
    }
}

void ScalePercent(TMyyImage &image, int percent)
{
    TVekoggetto *object = image.Obj();
    TVekbox *box = image.ParentBox();
    TVekTextPos at;
    if (!object || !box || !box->Model().FindControlPosition(object, image.x(), image.y(), at))
        return;
    backup(image, "Image resize");
    if (TVekoggetto *pictureObject = object->ImageObject()) {
        const vek::Picture stored(*pictureObject);
        const vek::PlacedPictureEdit placed(*object);
        if (stored.Width() > 0 && stored.Height() > 0) {
            // Recorded along with the scaling because UpdateSize resets the displayed size when
            // the recorded original differs from the stored one, which would undo the scaling.
            placed.SetPictureWidth(stored.Width());
            placed.SetPictureHeight(stored.Height());
        }
        // The percentage is of the original size, not of the size shown, so 50 applied twice gives
        // the same as once: 640 by 480 becomes 320 by 240. The division drops the remainder: 15 at
        // 50 percent gives 7.
        const int w = placed.PictureWidth() * percent / 100;
        const int h = placed.PictureHeight() * percent / 100;
        placed.SetWidth(std::clamp(w, 0, 32767));
        placed.SetHeight(std::clamp(h, 0, 32767));
        image.resize(image.DisplayedSize());
    } else {
        image.resize(100, 100);
    }
    box->Model().RelayoutParagraphsOnly(at.ParaIndex, at.ParaIndex);
    if (TVekFrameSetLink *fs = image.GetFrameSet())
        fs->SetCurrentControl(&image);
}

void MoveToFront(TMyyZona &zone)
{
    TMyyImage *image = zone.Image();
    if (!image || !zone.hasFocus())
        return;
    backup(*image, "Bring to front click area / hot spot");
    auto &zones = image->Zones;
    zones.erase(std::remove(zones.begin(), zones.end(), &zone), zones.end());
    // The last place in Zones gets slot 0 at the next store: bringing A to the front turns A, B, C
    // into B, C, A.
    zones.push_back(&zone);
    zone.BorderGroup()->BringToFront();
    zone.raise();
    if (TVekFrameSetLink *fs = zone.GetFrameSet())
        fs->SetCurrentControl(&zone);
}

void MoveToBack(TMyyZona &zone)
{
    TMyyImage *image = zone.Image();
    if (!image || !zone.hasFocus())
        return;
    backup(*image, "Send to back click area / hot spot");
    auto &zones = image->Zones;
    zones.erase(std::remove(zones.begin(), zones.end(), &zone), zones.end());
    // The first place is numbered last: sending C back turns A, B, C into C, A, B, and the next
    // store gives C slot 2.
    zones.insert(zones.begin(), &zone);
    zone.BorderGroup()->SendToBack();
    zone.lower();
    if (TVekFrameSetLink *fs = zone.GetFrameSet())
        fs->SetCurrentControl(&zone);
}

void InstallImageEditing()
{
    ImageEditingHooks &hooks = ImageEditing();
    hooks.DeleteZone = [](TMyyImage &image, TMyyZona &zone) {
        const auto &zones = image.Zones;
        const auto it = std::find(zones.begin(), zones.end(), &zone);
        if (it != zones.end())
            DeleteZoneAt(image, static_cast<int>(it - zones.begin()));
    };
    hooks.Paste = pasteInto;
    // The backup belongs to the begin hook, since by the end hook the control already has its new
    // size.
    hooks.BeginResize = [](TMyyImage &image) { backup(image, "Image resize"); };
    hooks.EndResize = scaleZonesToControl;
    hooks.ZoneBeginResize = [](TMyyZona &zone) {
        if (TMyyImage *image = zone.Image())
            backup(*image, "Click area / hot spot resize");
    };
    hooks.ZoneMoveBegins = [](TMyyZona &zone) {
        if (TMyyImage *image = zone.Image())
            backup(*image, "Click area / hot spot area move");
    };
}
