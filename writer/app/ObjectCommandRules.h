// The rules of the writer's object, insert and page commands that need no window: which tab the page-properties
// dialog opens on, where added table rows and columns go, and the texts these commands show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace writerapp {

// A page's header or footer page meaning "none", even where the document has a default one.
inline constexpr std::int32_t NoHeaderPage = -2;
inline constexpr const char *LocalDbUnsupportedText = "Local DB components unsupported in this release.";
inline constexpr const char *AreYouSureText = "Sei sicuro?";
inline constexpr const char *FrameLayoutFilter = "Frameset layout (*.frm)|*.frm;";
inline constexpr const char *FrameLayoutExt = "frm";
// A custom component the library item cannot edit.
std::string CustomComponentUnsupportedText();
// The question before a file is replaced (UTF-8, as the name is).
std::string ReplaceFileQuestion(const std::string &file);
// The name as saved: the layout extension added when the name has none.
std::string WithLayoutExtension(const std::string &file);

// The page-properties dialog as an item opens it: the dialog's mode and the tab it shows first.
struct TPagePropsOpening {
    int Mode = 0;
    const char *Tab = "";
};
// Nothing for a tag no item has.
std::optional<TPagePropsOpening> PagePropertiesOpening(int tag);

// The first row (column) the add dialog's rows (columns) take: before the cell's own, or after it.
int AddRowsColsAt(int cellIndex, int position);

} // namespace writerapp
