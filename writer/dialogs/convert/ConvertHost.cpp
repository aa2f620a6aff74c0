// The main window's loan to the export and import dialogs.
#include "writer/dialogs/convert/ConvertHost.h"

#include "foundation/uOptionStore.h"
#include "writer/dialogs/convert/ConvertFormats.h"
#include "writer/dialogs/convert/WordBridge.h"

std::string ExportProgressText(int phase, int page, int total)
{
    // The text reader reports its steps with no total: that is 0 per cent rather than a division by zero.
    const long long percent = total > 0 ? static_cast<long long>(page) * 100 / total : 0;
    return "Exporting, phase " + std::to_string(phase) + ": " + std::to_string(percent) + "%";
}

bool TConvertHost::HasWordProcessor() const
{
    return Word && Word->Installed();
}

std::string TConvertHost::ProgramFor(const std::string &file) const
{
    if (FindExecutable)
        return FindExecutable(file);
    return GetFileTypeApp(LowerFileExtension(file));
}

TMainPageHold::TMainPageHold(const TConvertHost &host) : host_(host)
{
    if (host_.MainPageNumber && host_.SetMainPageNumber) {
        saved_ = host_.MainPageNumber();
        host_.SetMainPageNumber(-1);
    }
}

TMainPageHold::~TMainPageHold()
{
    if (host_.SetMainPageNumber)
        host_.SetMainPageNumber(saved_);
}
