#include "camera/motion/MotionDialogsById.h"

#include "camera/motion/MotionOptsView.h"
#include "platform/RunModal.h"

#include <optional>

namespace cam {

void RegisterMotionDialogs(TDialogFactory &factory)
{
    factory.Register<MotionOptionsDialog, TMotionOptsFrm>(
        [](TDialogHostBase &host, const TMotionOptionsRequest &request) {
            // Making the form and drawing the picture on it take a moment: the busy cursor shows meanwhile.
            std::optional<plat::BusyScope> making(std::in_place);
            TMotionOptsFrm form(request.Mode, host.Window());
            form.LoadFrom(*request.Settings);
            form.SetPicture(request.Picture);
            making.reset();
            if (RunModally(form, host.Modal()) != QDialog::Accepted)
                return false;
            form.StoreTo(*request.Settings);
            return true;
        });
}

} // namespace cam
