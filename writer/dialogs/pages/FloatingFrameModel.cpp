#include "writer/dialogs/pages/FloatingFrameModel.h"

#include "document/VekRecords.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ColorIdents.h"
#include "foundation/uMsgDir.h"

#include <algorithm>

TFFloatModel::TFFloatModel(TVekset *document) : MarginColor(static_cast<std::uint32_t>(clBtnFace)), document_(document)
{
}

TFFloatModel::~TFFloatModel() = default;

std::unique_ptr<TVekoggetto> TFFloatModel::TakeCreated()
{
    return std::move(created_);
}

void TFFloatModel::Show()
{
    if (!Object) {
        Caption = "Insert independent frame";
        Percent = true;
        ShowFrames = false;
        PreviewPage = HostPage == 0 ? 1 : 0;
        return;
    }
    Caption = "Independent frame properties";
    if (Object->Kind != inputStat)
        return;
    const TVekRecord &r = Object->Record;
    Name = r.str(rec::field::Name, rec::field::NameLen);
    Scrolling = r.u8(rec::field::FloatingScroll) == 1;
    MarginHeight = std::min<int>(r.u8(rec::field::FloatingMarginHeight), 100);
    MarginWidth = std::min<int>(r.u8(rec::field::FloatingMarginWidth), 100);
    MarginColor = static_cast<std::uint32_t>(r.i32(rec::field::FloatingMarginColor));
    HostPage = r.i32(rec::field::FloatingHost);
    PreviewPage = r.i32(rec::field::FloatingPage);
    ShowFrames = r.u8(rec::field::FloatingShowNested) == 1;
    Percent = r.u8(rec::field::FloatingPercent) == 1;
    SizeY = r.i16(rec::field::FloatingHeight);
    SizeX = r.i16(rec::field::FloatingWidth);
}

void TFFloatModel::PercentOrScrollingClicked()
{
    if (!Percent)
        return;
    SizeX = std::min(SizeX, 100);
    SizeY = std::min(SizeY, 100);
}

bool TFFloatModel::Ok()
{
    // A frame may not show the page it stands on: refused before an object is made or an undo entry recorded.
    if (PreviewPage == HostPage) {
        ShowWarningBox("Can't insert page in self.");
        return false;
    }
    TVekoggetto *o = Object;
    const bool existing = o != nullptr;
    if (!o) {
        if (!document_)
            return false;
        created_ = document_->Objects().NewObject(inputStat);
        created_->InitNew();
        created_->SetSubtype(rec::field::Floating);
        created_->Set = document_;
        o = created_.get();
        o->Record.setI32(rec::field::FloatingHost, HostPage);
        o->Record.setI32(rec::field::FloatingPicture, -1);
    } else if (CreateUndoBackup) {
        CreateUndoBackup(*o);
    }
    if (WriteHtml)
        WriteHtml(*o);
    TVekRecord &r = o->Record;
    r.setU8(rec::Subtype, rec::field::Floating);
    r.setStr(rec::field::Name, rec::field::NameLen, Name);
    r.setU8(rec::field::FloatingScroll, Scrolling ? 1 : 0);
    r.setU8(rec::field::FloatingMarginHeight, static_cast<std::uint8_t>(std::clamp(MarginHeight, 0, 100)));
    r.setU8(rec::field::FloatingMarginWidth, static_cast<std::uint8_t>(std::clamp(MarginWidth, 0, 100)));
    r.setI32(rec::field::FloatingMarginColor, static_cast<std::int32_t>(MarginColor));
    r.setI32(rec::field::FloatingPage, PreviewPage);
    r.setU8(rec::field::FloatingShowNested, ShowFrames ? 1 : 0);
    r.assign(rec::field::FloatingReservedFrom,
             std::string(rec::field::FloatingReservedTo - rec::field::FloatingReservedFrom + 1, '\0'));
    r.setU8(rec::field::FloatingAutoJump, 0);
    r.setU8(rec::field::FloatingPercent, Percent ? 1 : 0);
    r.setI16(rec::field::FloatingHeight, static_cast<std::int16_t>(std::clamp(SizeY, 0, 32767)));
    r.setI16(rec::field::FloatingWidth, static_cast<std::int16_t>(std::clamp(SizeX, 0, 32767)));
    if (Refresh && o->Control())
        Refresh(*o, existing);
    return true;
}
