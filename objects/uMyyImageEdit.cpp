#include "uMyyImageEdit.h"

#include "document/VekRecords.h"
#include "document/uVekogge.h"
#include "foundation/OxClipbrd.h"
#include "foundation/uMsgDir.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyVisualEdit.h"
#include "textbox/uVekboxView.h"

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
    const int oldWidth = object->Record.i16(rec::placed::Width);
    const int oldHeight = object->Record.i16(rec::placed::Height);
    for (TMyyZona *zone : image.Zones) {
        const ZoneRect r = ScaleZone(zone->Rect(), oldWidth, oldHeight, image.width(), image.height());
        zone->SetBounds(r.Left, r.Top, r.Width, r.Height);
    }
    object->Record.setI16(rec::placed::Width, static_cast<std::int16_t>(image.width()));
    object->Record.setI16(rec::placed::Height, static_cast<std::int16_t>(image.height()));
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
        TMyyZona *pasted = image.InsertNewZone(*zone, true);
        pasted->move(pasted->x() + 5, pasted->y() + 5);
        return;
    }
    // A bitmap replaces the picture through the frame set's handler, which does not exist yet; the layout is
    // refreshed as after any paste of a picture.
    image.RequestRelayout(true);
}

} // namespace

TMyyZona *TMyyImage::InsertNewZone(const ClickZoneRecord &record, bool applyLink)
{
    auto *zone = new TMyyZona(this);
    zone->SetReadOnly(IsReadOnly());
    if (applyLink)
        zone->ApplyRecord(record);
    else
        zone->SetBounds(record.Left, record.Top, record.Width, record.Height);
    zone->UpdateCursor();
    Zones.insert(Zones.begin(), zone);
    zone->ShowFrame(true);
    zone->show();
    zone->raise();
    zone->BorderGroup()->BringToFront();
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SetCurrentControl(zone);
    return zone;
}

void TMyyImage::AddZone()
{
    if (!CanAddZone(Zones.size())) {
        ShowInfoBox(kNoMoreZones);
        return;
    }
    backup(*this, "Click area / hot spot area add");
    ZoneRect rect{0, 0, 30, 30};
    if (const auto place = NewZonePlace(State.LastMouseX, State.LastMouseY, width(), height()))
        rect.Left = place->Left, rect.Top = place->Top;
    // No link object: the zone is stored with link 0.
    InsertNewZone(ClickZoneRecord::Make(0, rect), false);
    frameSetModified(*this);
}

void TMyyImage::DeleteZoneAt(int listIndex)
{
    if (listIndex < 0 || listIndex >= static_cast<int>(Zones.size()))
        return;
    backup(*this, "Click area / hot spot deletion");
    TMyyZona *zone = Zones[static_cast<std::size_t>(listIndex)];
    if (TVekFrameSetLink *fs = GetFrameSet(); fs && fs->CurrentControl() == zone)
        fs->SetCurrentControl(nullptr);
    zone->BorderGroup()->SetSelectedLocked(true);
    zone->BorderGroup()->SetSelectedLocked(false);
    zone->ShowFrame(false);
    Zones.erase(Zones.begin() + listIndex);
    delete zone;
    if (CanTakeFocus())
        setFocus(Qt::OtherFocusReason);
    update();
}

void TMyyImage::DeleteSelectedZone()
{
    const int selected = SelectedZoneListIndex();
    if (selected < 0)
        return;
    DeleteZoneAt(selected);
    if (TVekFrameSetLink *fs = GetFrameSet()) {
        fs->SetCurrentControl(this);
        fs->SetModified();
    }
}

void TMyyImage::ScalePercent(int percent)
{
    TVekoggetto *object = Obj();
    TVekbox *box = ParentBox();
    TVekTextPos at;
    if (!object || !box || !box->Model().FindControlPosition(object, x(), y(), at))
        return;
    backup(*this, "Image resize");
    if (TVekoggetto *pictureObject = object->ImageObject()) {
        const auto stored = [&](std::size_t ofs) { return pictureObject->Record.i16(ofs); };
        if (stored(rec::picture::Width) > 0 && stored(rec::picture::Height) > 0) {
            object->Record.setI16(rec::placed::PictureWidth, stored(rec::picture::Width));
            object->Record.setI16(rec::placed::PictureHeight, stored(rec::picture::Height));
        }
        const int w = object->Record.i16(rec::placed::PictureWidth) * percent / 100;
        const int h = object->Record.i16(rec::placed::PictureHeight) * percent / 100;
        object->Record.setI16(rec::placed::Width, static_cast<std::int16_t>(std::clamp(w, 0, 32767)));
        object->Record.setI16(rec::placed::Height, static_cast<std::int16_t>(std::clamp(h, 0, 32767)));
        resize(DisplayedSize());
    } else {
        resize(100, 100);
    }
    box->Model().RelayoutParagraphsOnly(at.ParaIndex, at.ParaIndex);
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SetCurrentControl(this);
}

void TMyyZona::MoveToFront()
{
    TMyyImage *image = Image();
    if (!image || !hasFocus())
        return;
    backup(*image, "Bring to front click area / hot spot");
    auto &zones = image->Zones;
    zones.erase(std::remove(zones.begin(), zones.end(), this), zones.end());
    zones.push_back(this);
    BorderGroup()->BringToFront();
    raise();
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SetCurrentControl(this);
}

void TMyyZona::MoveToBack()
{
    TMyyImage *image = Image();
    if (!image || !hasFocus())
        return;
    backup(*image, "Send to back click area / hot spot");
    auto &zones = image->Zones;
    zones.erase(std::remove(zones.begin(), zones.end(), this), zones.end());
    zones.insert(zones.begin(), this);
    BorderGroup()->SendToBack();
    lower();
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SetCurrentControl(this);
}

void InstallImageEditing()
{
    ImageEditingHooks &hooks = ImageEditing();
    hooks.DeleteZone = [](TMyyImage &image, TMyyZona &zone) {
        const auto &zones = image.Zones;
        const auto it = std::find(zones.begin(), zones.end(), &zone);
        if (it != zones.end())
            image.DeleteZoneAt(static_cast<int>(it - zones.begin()));
    };
    hooks.Paste = pasteInto;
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
