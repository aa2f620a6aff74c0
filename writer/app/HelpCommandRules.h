// The writer's help and examples commands without widgets: which help page a dialog's F1 opens, where the
// examples and the demo lie, and the demo's one-time welcome. Folders end with "/".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace writerapp {

// "Can't find examples directory. ..." with the path, the box every help command shows when the index is missing.
std::string MissingExamplesText(const std::string &indexPath);

// F1 in a dialog: the page of the writer's help made from this page file describes the dialog whose class is
// FormName ("TFstili"); empty for a window without a page of its own, which gets the contents.
std::string DialogHelpPage(const std::string &formName);
// Every dialog that answers F1, by class name, with its page file.
const std::vector<std::pair<std::string, std::string>> &DialogHelpPages();

// The folder whose "es_vek" holds the examples and the demo: the program folder when it has its own "es_vek",
// else the installed resources.
std::string ExamplesBase(const std::string &programFolder, const std::string &resourceFolder);

// "Help - Examples...", "Examples (in editor)...": the examples index of the folder Base (ExamplesBase), or
// nothing when it is missing (the box told so).
std::optional<std::string> ExamplesIndex(const std::string &base);

// A document of the examples folder ("es_vek" in Base; names compared without case).
bool IsExampleDocument(const std::string &fileName, const std::string &base);

// The "Templates" or "HypTemplates" folder: the program folder's own, else the one among the installed resources.
std::string TemplatesFolder(const std::string &name, const std::string &programFolder,
                            const std::string &resourceFolder);
// A file directly in either templates folder (names compared without case).
bool IsTemplateFile(const std::string &fileName, const std::string &programFolder, const std::string &resourceFolder);

// The demo document, "es_vek/demoQLM.vek" in Base (ExamplesBase).
std::string DemoDocumentPath(const std::string &base);
// After the demo was offered: the first time (option "demoShown" not "1") the tips window (ShowTips returns once it
// is closed) and then the quick-start box, one after the other; "demoShown" is then "1".
void FinishDemoOffer(const std::function<void()> &showTips);

} // namespace writerapp
