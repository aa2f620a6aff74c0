/*
 * Ties the schedule dialog's id to EditSchedule, which works directly on the request's List and
 * EnabledCount; neither pointer may be null.
 */
#include "camera/profiles/ScheduleDialogsById.h"

#include "camera/profiles/ScheduleDialogsView.h"

namespace cam {

void RegisterScheduleDialogs(TDialogFactory &factory)
{
    factory.Register<ScheduleDialog, TSchedulerEditorFrm>([](TDialogHostBase &host, const TScheduleRequest &request) {
        return EditSchedule(request.Mode, *request.List, *request.EnabledCount, host.Window(), host.Modal());
    });
}

} // namespace cam
