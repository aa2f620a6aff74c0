// The window's dialogs with the export and import dialogs replaced by a record of what they were asked to open;
// the other dialogs are the real ones.
#pragma once

#include "writer/app/WriterCommandHandlers.h"
#include "writer/app/u3MainForm.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class RecordingDialogs : public writerapp::TWriterDialogs {
public:
    using TWriterDialogs::TWriterDialogs;
    std::vector<std::string> exported;
    std::vector<std::vector<std::string>> imported;

    void Export(const std::string &fileName) override { exported.push_back(fileName); }
    void Import(const std::vector<std::string> &files, bool) override { imported.push_back(files); }

    // Gives Form this recorder in place of its dialogs.
    static RecordingDialogs &On(TMainForm &form)
    {
        auto made = std::make_unique<RecordingDialogs>(form);
        RecordingDialogs &recorder = *made;
        form.Dialogs = std::move(made);
        return recorder;
    }
};

} // namespace testing_support
