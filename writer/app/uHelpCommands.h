// The writer's help and examples commands without widgets: help is a second writer in help mode on the examples
// index, the examples open in the editor, and the demo document with its one-time welcome. Folders end with "/".
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace writerapp {

// "Can't find examples directory. ..." with the path, the box every help command shows when the index is missing.
std::string MissingExamplesText(const std::string &indexPath);

// "&Help...", F1 in a dialog: starts ProgramFile with the two arguments "/HELP" and the examples index (never
// through a shell line). False when the index is missing (the box told so) or the program did not start.
bool StartHelpProcess(const std::string &programFile, const std::string &programFolder);

// "Examples (in editor)...": the examples index to open, or nothing when it is missing (the box told so).
std::optional<std::string> ExamplesForEditor(const std::string &programFolder);

// A document of the examples folder ("es_vek" in the program folder; names compared without case).
bool IsExampleDocument(const std::string &fileName, const std::string &programFolder);

// The "Templates" or "HypTemplates" folder: the program folder's own, else the one among the installed resources.
std::string TemplatesFolder(const std::string &name, const std::string &programFolder,
                            const std::string &resourceFolder);
// A file directly in either templates folder (names compared without case).
bool IsTemplateFile(const std::string &fileName, const std::string &programFolder, const std::string &resourceFolder);

// The demo document, "es_vek/demoQLM.vek" in the program folder.
std::string DemoDocumentPath(const std::string &programFolder);
// After the demo was offered: the first time (option "demoShown" not "1") the tips window and the quick-start box
// are shown; "demoShown" is then "1".
void FinishDemoOffer(const std::function<void()> &showTips);

} // namespace writerapp
