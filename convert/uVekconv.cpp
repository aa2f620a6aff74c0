#include "uVekconv.h"

#include "document/ObjectControls.h"
#include "document/VekObjects.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "document/uVekundo.h"
#include "foundation/uMsgDir.h"

#include <QCoreApplication>

#include <algorithm>

TVekconv::TVekconv(QObject *owner) : QObject(owner)
{
    // Exports go to the temporary folder unless the caller names a place.
    ExportPath = GetTempFolder();
    if (!ExportPath.empty() && ExportPath.back() == '/')
        ExportPath.pop_back();
    ExportFileName = ExportPath + "/temp";
}

TVekconv::~TVekconv() = default;

TVektesto *TVekconv::NewImportPage()
{
    if (!LinkedVekset)
        return nullptr;
    std::unique_ptr<TVekoggetto> page = LinkedVekset->Objects().NewObject(testoHtml);
    page->Clear();
    page->InitNew();
    const vek::PageEdit edit(*page);
    edit.SetBackColor(static_cast<TColor>(ImportPageColor));
    edit.SetBackPicture(ImportBackground ? static_cast<std::int32_t>(ImportBackground->Number) : -1);
    const std::int64_t slot = LinkedVekset->Objects().SlotCount(testoHtml) == 0 ? 0 : -1;
    return static_cast<TVektesto *>(LinkedVekset->Objects().Register(std::move(page), slot));
}

TVekoggetto *TVekconv::ResolveId(std::int32_t id) const
{
    // Identifiers of the control registry (0xFF in the high byte) are negative as numbers: only "none" is out.
    if (id == NoObject)
        return nullptr;
    const unsigned kind = KindOfId(id);
    if (kind == LocalIdKind)
        return CurrentPage ? CurrentPage->ObjectById(id) : nullptr;
    if (kind == 0xFF)
        return BoundObjectAt(ControlIndexList, static_cast<int>(NumberOfId(id)));
    return LinkedVekset ? LinkedVekset->Objects().ObjectById(id) : nullptr;
}

std::string TVekconv::LocalExportFileName() const
{
    std::string name = ExportFileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

bool TVekconv::MayWrite(TVekoggetto &object) const
{
    if (!IsProtectedPage(object))
        return true;
    return MayWriteProtected && MayWriteProtected(object) &&
           !IsEncodedProtection(vek::Page(object).Protection());
}

TProtectedExport::TProtectedExport(std::vector<TVekconv *> converters) : converters_(std::move(converters))
{
    for (TVekconv *c : converters_)
        if (c)
            c->MayWriteProtected = [this](TVekoggetto &page) { return output_.MayWrite(page); };
}

TProtectedExport::~TProtectedExport()
{
    for (TVekconv *c : converters_)
        if (c)
            c->MayWriteProtected = nullptr;
}

void TVekconv::Progress(int pag, int tot, int phase)
{
    if (OnExpProgress)
        OnExpProgress(this, pag, tot, phase);
    // Repaints only, the user's input waiting until the conversion is over; and no more often than the eye follows
    // (an event loop turn for every page took a fifth of a long export's time).
    const auto now = std::chrono::steady_clock::now();
    if (now - repainted_ < std::chrono::milliseconds(40))
        return;
    repainted_ = now;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
