// The schedule editor by id (platform/DialogsById.h), as Vigilo's timer commands open it.
#pragma once

#include "camera/profiles/UserProfileUnit.h"
#include "platform/DialogTag.h"
#include "platform/DialogsById.h"

#include <cstdint>

namespace cam {

// The editor in a mode on a copy of List; on OK List and EnabledCount take its result and the answer is True.
struct TScheduleRequest {
    std::uint8_t Mode = 0;
    TStrings *List = nullptr;
    int *EnabledCount = nullptr;
};
struct ScheduleDialog : DialogTag<TScheduleRequest, bool, "profiles.schedule"> {};

void RegisterScheduleDialogs(TDialogFactory &factory);

} // namespace cam
