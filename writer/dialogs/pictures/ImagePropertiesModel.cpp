/*
 * Loads a placed picture's record into plain fields, converts its size between pixels and percent,
 * and writes the fields back. Show must run first, since replacing and saving work on the picture
 * it puts in shown_; Ok then writes to the edited object or builds NewPicture, and Close lets go
 * of the choices. Percentages are whole numbers taken against the natural size, so PercentEnabled,
 * which needs both sides above zero, guards the divisions.
 */
#include "writer/dialogs/pictures/ImagePropertiesModel.h"

#include "document/VekObjects.h"
#include "document/uVekpicture.h"
#include "foundation/uMsgDir.h"
#include "write/ObjectEditor.h"
#include "write/PictureEditor.h"

namespace {

// Null for a negative slot, which Ok writes for "no picture", and for a slot that is empty or
// freed.
TVekoggetto *pictureAt(TVekset &set, std::int32_t slot)
{
    if (slot < 0)
        return nullptr;
    TVekoggetto *o = set.Objects().GetObject(immagine, slot);
    return o && !o->IsFree() ? o : nullptr;
}

// Registers the picture as a side effect; only Ok calls this, so a choice that is cancelled is not
// registered by it.
std::int32_t slotOf(TImageChoice &picture)
{
    TVekoggetto *registered = picture.Register();
    return registered ? registered->Number : -1;
}

} // namespace

void TFPropImmModel::naturalFrom(const TVekoggetto &picture)
{
    const vek::Picture p(picture);
    NaturalWidth = p.Width();
    NaturalHeight = p.Height();
}

bool TFPropImmModel::Show()
{
    if (PictureObject) {
        const vek::PlacedPicture r(*PictureObject);
        AltText = r.Name();
        // The list holds top, middle and bottom; an alignment outside them shows as middle, as the page does.
        const int position = static_cast<int>(r.Align()) - static_cast<int>(vek::VerticalAlign::Top);
        Position = position >= 0 && position <= 2 ? position : 1;
        Border = r.Border();
        // The record keeps the shown size first and the picture's own size after it, as the page shows them.
        NaturalWidth = r.PictureWidth();
        NaturalHeight = r.PictureHeight();
        EditX = r.Width();
        EditY = r.Height();
        Percent = r.Percent();
        // A clipboard picture replaces the recorded one and brings its own natural size, while
        // EditX and EditY stay as the record has them.
        if (ClipImage) {
            naturalFrom(*ClipImage.get());
            shown_ = std::move(ClipImage);
        } else {
            shown_ = TImageChoice::Of(pictureAt(doc_, r.Picture()));
        }
        lowRes_ = TImageChoice::Of(pictureAt(doc_, r.SecondPicture()));
        mouseOver_ = TImageChoice::Of(pictureAt(doc_, r.MouseOverPicture()));
    } else {
        shown_ = ClipImage ? std::move(ClipImage) : std::move(SourceImage);
        if (!shown_) {
            ShowInfoBox("error");
            return false;
        }
        AltText.clear();
        Position = 1;
        Border = false;
        Percent = false;
        naturalFrom(*shown_.get());
        EditX = NaturalWidth;
        EditY = NaturalHeight;
    }
    if (!shown_)
        return false;
    // A size stored as a percentage of a picture that has no size of its own is shown, and kept, in pixels.
    if (Percent && PercentEnabled()) {
        // The record holds pixels even for a percentage: 150 shown of 300 natural gives 50 here.
        EditX = EditX * 100 / NaturalWidth;
        EditY = EditY * 100 / NaturalHeight;
    } else {
        Percent = false;
    }
    return true;
}

bool TFPropImmModel::TransparentEnabled() const
{
    const auto picture = shown_ ? ObjectPicture(*shown_.get()) : nullptr;
    return picture && picture->Kind() == TGraphicKind::Gif;
}

bool TFPropImmModel::TransparentChecked() const
{
    const auto picture = shown_ ? ObjectPicture(*shown_.get()) : nullptr;
    return picture && picture->Kind() == TGraphicKind::Gif && !picture->IsOpaque();
}

void TFPropImmModel::SetTransparentWhole(bool on)
{
    if (!TransparentEnabled())
        return;
    if (const auto picture = ObjectPicture(*shown_.get()))
        SetGifTransparent(*picture, on);
}

void TFPropImmModel::SetPercent(bool on)
{
    if (on == Percent || !PercentEnabled())
        return;
    // The division drops the remainder, so switching there and back can shrink a size: 100 of 300
    // pixels becomes 33 percent, then 99 pixels.
    if (on) {
        EditX = EditX * 100 / NaturalWidth;
        EditY = EditY * 100 / NaturalHeight;
    } else {
        EditX = EditX * NaturalWidth / 100;
        EditY = EditY * NaturalHeight / 100;
    }
    Percent = on;
}

int TFPropImmModel::DisplayWidth() const
{
    return Percent && PercentEnabled() ? EditX * NaturalWidth / 100 : EditX;
}

int TFPropImmModel::DisplayHeight() const
{
    return Percent && PercentEnabled() ? EditY * NaturalHeight / 100 : EditY;
}

bool TFPropImmModel::Replace()
{
    if (!candidate_ || !shown_)
        return false;
    if (shown_.IsRegistered()) {
        // On failure the candidate stays, so the replacement can be tried again.
        if (!TVekoggettoEditor(*shown_.get()).ReplaceContent(*candidate_.get()))
            return false;
        candidate_.Reset();
    } else {
        shown_ = std::move(candidate_);
    }
    naturalFrom(*shown_.get());
    // The fields get pixels next, so the percent reading has to go off with them.
    Percent = false;
    EditX = NaturalWidth;
    EditY = NaturalHeight;
    doc_.Modified = true;
    if (Relayout)
        Relayout();
    return true;
}

bool TFPropImmModel::Ok()
{
    if (!shown_)
        return false;
    TVekoggetto *target = PictureObject;
    if (target) {
        // The hook gets the record before the first write to it; AfterEdit follows the last one.
        if (BeforeEdit)
            BeforeEdit(*target);
    } else {
        NewPicture = doc_.Objects().NewObject(immagineNew);
        NewPicture->Clear();
        NewPicture->InitNew();
        vek::PlacedPictureEdit(*NewPicture).SetSubtype(vek::PlacedState::Live);
        target = NewPicture.get();
    }
    const vek::PlacedPictureEdit r(*target);
    r.SetName(AltText);
    // Undoes the offset Show took off: index 0 is Top, 1 and 2 are the two values after it.
    r.SetAlign(static_cast<vek::VerticalAlign>(Position + static_cast<int>(vek::VerticalAlign::Top)));
    r.SetBorder(Border);
    // The shown picture's own size: the fields convert against it.
    naturalFrom(*shown_.get());
    // Always pixels: 50 percent of 300 is written as 150, which Show turns back into 50.
    const int width = DisplayWidth(), height = DisplayHeight();
    r.SetWidth(width);
    r.SetHeight(height);
    r.SetPictureWidth(NaturalWidth);
    r.SetPictureHeight(NaturalHeight);
    r.SetPercent(Percent);
    // Asked before slotOf registers the picture, so one that is new to the document leaves the
    // record's zone bytes as they were.
    if (shown_.IsRegistered())
        r.SetZoneBytes(vek::Picture(*shown_.get()).ZoneBytes());
    r.SetPicture(slotOf(shown_));
    r.SetSecondPicture(lowRes_ ? slotOf(lowRes_) : -1);
    r.SetMouseOverPicture(mouseOver_ ? slotOf(mouseOver_) : -1);
    doc_.Modified = true;
    if (PictureObject && AfterEdit)
        AfterEdit(*PictureObject);
    return true;
}

// Runs when the window ends and again from the destructor. NewPicture is left alone, so the caller
// can still collect it.
void TFPropImmModel::Close()
{
    candidate_.Reset();
    shown_.Reset();
    lowRes_.Reset();
    mouseOver_.Reset();
    ClipImage.Reset();
    SourceImage.Reset();
}
