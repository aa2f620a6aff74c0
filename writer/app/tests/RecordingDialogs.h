// The window's export and import dialogs answered by a record of what they were opened on, through the window's
// modal runner: each is cancelled, so nothing is written or imported; any other dialog ends with OK.
#pragma once

#include "writer/app/u3MainForm.h"
#include "writer/dialogs/convert/ExportDialogView.h"
#include "writer/dialogs/convert/ImportDialogView.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

struct RecordingDialogs {
    // The file each export dialog was to write (its folder and main file name).
    std::vector<std::string> exported;
    // The files each import dialog opened with.
    std::vector<std::vector<std::string>> imported;

    // Gives Form's modal runner to a new recorder, which the form keeps.
    static RecordingDialogs &On(TMainForm &form)
    {
        auto recorder = std::make_shared<RecordingDialogs>();
        form.RunModal = [recorder](QDialog &dialog) {
            if (auto *exporting = dynamic_cast<TFexp *>(&dialog)) {
                const TFexpModel &model = exporting->Model();
                std::string folder = model.Options.Folder;
                if (!folder.empty() && folder.back() == '/')
                    folder.pop_back();
                recorder->exported.push_back(folder + "/" + model.MainFileName);
                dialog.reject();
            } else if (auto *importing = dynamic_cast<TFimp *>(&dialog)) {
                recorder->imported.push_back(importing->Model().Chosen);
                dialog.reject();
            } else {
                dialog.accept();
            }
            return dialog.result();
        };
        return *recorder;
    }
};

} // namespace testing_support
