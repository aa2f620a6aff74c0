/*
 * Moves a floating frame's settings between an object's field record and the plain members that a
 * dialog edits. Object and HostPage must be set before Show fills the members. Ok writes them back
 * to that object, or to a new one kept in created_ until TakeCreated moves it out. The callbacks
 * are optional, and each is tested before it is called.
 */
#include "writer/dialogs/pages/FloatingFrameModel.h"

#include "document/VekObjects.h"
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
        // The start page must differ from the host, or Ok would refuse at once: host 0 previews
        // page 1, host 5 previews page 0.
        PreviewPage = HostPage == 0 ? 1 : 0;
        return;
    }
    Caption = "Independent frame properties";
    if (Object->Kind != inputStat)
        return;
    const vek::Field r(*Object);
    Name = r.Name();
    Scrolling = r.FloatingScroll();
    MarginHeight = std::min(r.FloatingMarginHeight(), 100);
    MarginWidth = std::min(r.FloatingMarginWidth(), 100);
    MarginColor = static_cast<std::uint32_t>(r.FloatingMarginColor());
    HostPage = r.FloatingHost();
    PreviewPage = r.FloatingPage();
    ShowFrames = r.FloatingShowNested();
    Percent = r.FloatingPercent();
    SizeY = r.FloatingHeight();
    SizeX = r.FloatingWidth();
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
        const vek::FieldEdit made(*created_);
        made.SetSubtype(vek::FieldType::Floating);
        created_->Set = document_;
        o = created_.get();
        made.SetFloatingHost(HostPage);
        made.SetFloatingPicture(-1);
    } else if (CreateUndoBackup) {
        // The backup comes before WriteHtml and the field writes, so it holds the object as it was
        // before the edit.
        CreateUndoBackup(*o);
    }
    if (WriteHtml)
        WriteHtml(*o);
    // From here a new and an existing object are written alike, so a new setting needs one line
    // here and one in Show.
    const vek::FieldEdit r(*o);
    r.SetSubtype(vek::FieldType::Floating);
    r.SetName(Name);
    r.SetFloatingScroll(Scrolling);
    r.SetFloatingMarginHeight(std::clamp(MarginHeight, 0, 100));
    r.SetFloatingMarginWidth(std::clamp(MarginWidth, 0, 100));
    r.SetFloatingMarginColor(static_cast<TColor>(MarginColor));
    r.SetFloatingPage(PreviewPage);
    r.SetFloatingShowNested(ShowFrames);
    r.ClearFloatingReserved();
    r.SetFloatingAutoJump(false);
    r.SetFloatingPercent(Percent);
    // Sizes are held to the signed 16-bit range: 40000 is stored as 32767 and -5 as 0.
    r.SetFloatingHeight(std::clamp(SizeY, 0, 32767));
    r.SetFloatingWidth(std::clamp(SizeX, 0, 32767));
    // An object that has no control yet is skipped.
    if (Refresh && o->Control())
        Refresh(*o, existing);
    return true;
}
