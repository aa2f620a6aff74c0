#include "writer/dialogs/pictures/ImagePropertiesModel.h"

#include "document/uVekpicture.h"
#include "foundation/uMsgDir.h"
#include "write/ObjectEditor.h"
#include "write/PictureEditor.h"

namespace {

TVekoggetto *pictureAt(TVekset &set, std::int32_t slot)
{
    if (slot < 0)
        return nullptr;
    TVekoggetto *o = set.Objects().GetObject(immagine, slot);
    return o && !o->IsFree() ? o : nullptr;
}

std::int32_t slotOf(TImageChoice &picture)
{
    TVekoggetto *registered = picture.Register();
    return registered ? registered->Number : -1;
}

} // namespace

void TFPropImmModel::naturalFrom(const TVekoggetto &picture)
{
    NaturalWidth = picture.Record.i16(rec::picture::Width);
    NaturalHeight = picture.Record.i16(rec::picture::Height);
}

bool TFPropImmModel::Show()
{
    if (PictureObject) {
        const TVekRecord &r = PictureObject->Record;
        AltText = r.str(rec::placed::Name, rec::placed::NameLen);
        const int position = r.u8(rec::placed::VerticalAlign) - 3;
        Position = position >= 0 && position <= 2 ? position : 1;
        Border = r.u8(rec::placed::PlacementHigh) == 1;
        // The record keeps the shown size first and the picture's own size after it, as the page shows them.
        NaturalWidth = r.i16(rec::placed::PictureWidth);
        NaturalHeight = r.i16(rec::placed::PictureHeight);
        EditX = r.i16(rec::placed::Width);
        EditY = r.i16(rec::placed::Height);
        Percent = r.u8(rec::placed::Flag) == 1;
        if (ClipImage) {
            naturalFrom(*ClipImage.get());
            shown_ = std::move(ClipImage);
        } else {
            shown_ = TImageChoice::Of(pictureAt(doc_, r.i32(rec::placed::Picture)));
        }
        lowRes_ = TImageChoice::Of(pictureAt(doc_, r.i32(rec::placed::SecondPicture)));
        mouseOver_ = TImageChoice::Of(pictureAt(doc_, r.i32(rec::placed::MouseOverPicture)));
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
        if (!TVekoggettoEditor(*shown_.get()).ReplaceContent(*candidate_.get()))
            return false;
        candidate_.Reset();
    } else {
        shown_ = std::move(candidate_);
    }
    naturalFrom(*shown_.get());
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
        if (BeforeEdit)
            BeforeEdit(*target);
    } else {
        NewPicture = doc_.Objects().NewObject(immagineNew);
        NewPicture->Clear();
        NewPicture->InitNew();
        NewPicture->SetSubtype(rec::placed::Live);
        target = NewPicture.get();
    }
    TVekRecord &r = target->Record;
    r.setStr(rec::placed::Name, rec::placed::NameLen, AltText.substr(0, rec::placed::NameLen));
    r.setU8(rec::placed::VerticalAlign, static_cast<std::uint8_t>(Position + 3));
    r.setU8(rec::placed::PlacementHigh, Border ? 1 : 0);
    // The shown picture's own size: the fields convert against it.
    naturalFrom(*shown_.get());
    const int width = DisplayWidth(), height = DisplayHeight();
    r.setI16(rec::placed::Width, static_cast<std::int16_t>(width));
    r.setI16(rec::placed::Height, static_cast<std::int16_t>(height));
    r.setI16(rec::placed::PictureWidth, static_cast<std::int16_t>(NaturalWidth));
    r.setI16(rec::placed::PictureHeight, static_cast<std::int16_t>(NaturalHeight));
    r.setU8(rec::placed::Flag, Percent ? 1 : 0);
    constexpr std::size_t zonesLength = rec::placed::ZoneSize * rec::placed::ZoneCount;
    if (shown_.IsRegistered())
        r.assign(rec::placed::Zones, shown_->Record.view(rec::picture::Zones, zonesLength));
    r.setI32(rec::placed::Picture, slotOf(shown_));
    r.setI32(rec::placed::SecondPicture, lowRes_ ? slotOf(lowRes_) : -1);
    r.setI32(rec::placed::MouseOverPicture, mouseOver_ ? slotOf(mouseOver_) : -1);
    doc_.Modified = true;
    if (PictureObject && AfterEdit)
        AfterEdit(*PictureObject);
    return true;
}

void TFPropImmModel::Close()
{
    candidate_.Reset();
    shown_.Reset();
    lowRes_.Reset();
    mouseOver_.Reset();
    ClipImage.Reset();
    SourceImage.Reset();
}
