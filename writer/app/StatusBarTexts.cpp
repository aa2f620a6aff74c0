/*
 * Builds the status bar's strings from plain values, without keeping state or touching a window.
 * The public functions do not depend on one another and can be called in any order; the local
 * helpers supply the quotes, the WxH form and the percentages. Having nothing to say is shown in
 * two ways: the modified marks give an empty string, ObjectPanel a single space.
 */
#include "StatusBarTexts.h"

#include "document/VekKinds.h"

namespace writerapp {

namespace {

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

std::string size(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// The share of Natural that Shown is, in whole percent; 0 when there is no natural size to compare with.
int percentOf(int shown, int natural)
{
    // Multiplying before dividing keeps the result from collapsing to 0 for shrunken sizes; the
    // fraction is cut off, not rounded: 150 of 400 gives 15000 / 400 = 37.
    return natural == 0 ? 0 : shown * 100 / natural;
}

} // namespace

std::string TextSelectionPanel(const TTextPlace &place)
{
    // Page 3 with 13 slots, in a nested frame, gives: Text: "Intro" @3/12; Frame: "Side".
    std::string text = "Text: " + quoted(place.pageTitle);
    if (place.newPage)
        text += " (new page)";
    else
        text += " @" + std::to_string(place.page) + "/" + std::to_string(place.slotCount - 1);
    text += place.topFrame ? "; " + quoted(place.frameName) : "; Frame: " + quoted(place.frameName);
    return text;
}

std::string PreviewTextPanel(const std::string &pageTitle)
{
    return "Text: " + quoted(pageTitle) + " ";
}

std::string CaretPanel(int paragraph, int character)
{
    return std::to_string(paragraph) + ": " + std::to_string(character);
}

std::string PictureSizePanel(int width, int height, int naturalWidth, int naturalHeight, bool percent)
{
    std::string text = percent ? std::to_string(percentOf(width, naturalWidth)) + "x" +
                                     std::to_string(percentOf(height, naturalHeight)) + " %"
                               : size(width, height);
    // One differing side is enough: 200x150 of a natural 400x300 reads 50x50 % (400x300) in
    // percent mode.
    if (width != naturalWidth || height != naturalHeight)
        text += " (" + size(naturalWidth, naturalHeight) + ")";
    return text;
}

std::string FloatingSizePanel(int width, int height, bool percent)
{
    return size(width, height) + (percent ? " %" : "");
}

std::string FloatingPanel(bool exists, bool showsPage, const std::string &pageTitle, const std::string &frameTitle)
{
    std::string text = "Independent frame. ";
    if (!exists)
        return text;
    text += showsPage ? "Text: " + quoted(pageTitle) + " " : std::string("(non definita)");
    return text + "; " + quoted(frameTitle) + " ";
}

std::string ObjectPanel(int kind, bool plainPanel)
{
    switch (kind) {
    case inputStat: return plainPanel ? " " : "Elemento di modulo. ";
    case inputDin: return "Elemento dinamico di modulo. ";
    case bottoneCGI: return "Bottone di modulo. ";
    case inizioForm: return "Inizio modulo. ";
    case multiMedia: return "Oggetto multimediale. ";
    default: return " ";
    }
}

std::string DocModifiedPanel(bool modified)
{
    return modified ? "HY modified" : "";
}

std::string PageModifiedPanel(bool modified)
{
    return modified ? "P modified" : "";
}

} // namespace writerapp
