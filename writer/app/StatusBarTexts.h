// The texts of the writer's status bar for what is selected: the text box's page and frame, the caret, a picture's
// or floating frame's size, a form element's kind, the modified marks; the export progress is the converter
// host's text.
#pragma once

#include "writer/dialogs/convert/ConvertHost.h"

#include <string>

namespace writerapp {

// The status bar's four panels and their widths.
enum TStatusPanel { spPosition = 0, spDocModified = 1, spPageModified = 2, spSelection = 3, spCount = 4 };
constexpr int StatusPanelWidths[spCount] = {100, 80, 80, 50};

// Where the caret's text box sits.
struct TTextPlace {
    std::string pageTitle;
    bool newPage = false; // the page view holds a page not stored yet
    int page = 0;
    int slotCount = 0;
    std::string frameName;
    bool topFrame = true; // the frame's parent is the frame set itself
};
// Panel 3 for a text box in edit mode.
std::string TextSelectionPanel(const TTextPlace &place);
// The simple panel for a text box in preview mode.
std::string PreviewTextPanel(const std::string &pageTitle);
// Panel 0: paragraph and character of the selection start.
std::string CaretPanel(int paragraph, int character);

// Panel 0 for a picture: its size, in percent of the natural size when it is sized so (0 for a natural size of
// 0), with the natural size in brackets when the two differ.
std::string PictureSizePanel(int width, int height, int naturalWidth, int naturalHeight, bool percent);
// Panel 0 for a floating frame.
std::string FloatingSizePanel(int width, int height, bool percent);
// Panel 3 for a floating frame: what it shows (no page: "(non definita)") and its own name.
std::string FloatingPanel(bool exists, bool showsPage, const std::string &pageTitle, const std::string &frameTitle);
// Panel 3 for another page object by its kind (a plain panel control shows a blank for a static element).
std::string ObjectPanel(int kind, bool plainPanel);

// Panels 1 and 2.
std::string DocModifiedPanel(bool modified);
std::string PageModifiedPanel(bool modified);

} // namespace writerapp
