// The main window's loan to the export and import dialogs.
#include "uConvHost.h"

#include "foundation/uOptionStore.h"
#include "uConvFormats.h"
#include "uWordBridge.h"

bool TConvertHost::HasWordProcessor() const
{
    return Word && Word->Installed();
}

std::string TConvertHost::ProgramFor(const std::string &file) const
{
    // The callback decides when it is set; otherwise the program is looked up by the file's
    // extension.
    if (FindExecutable)
        return FindExecutable(file);
    return GetFileTypeApp(LowerFileExtension(file));
}

TMainPageHold::TMainPageHold(const TConvertHost &host) : host_(host)
{
    // Needs both callbacks: the old number is read before -1 replaces it, so that the destructor
    // can put it back.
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
