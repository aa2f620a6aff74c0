// The screen's cursor table: the program's own pointer images under the numbers the page views ask for, and the
// pointer set the program options choose ("Cursors"). Kept in the services object, so a test's set stays its own.
#pragma once

#include "platform/Services.h"

#include <QCursor>
#include <QImage>

#include <map>
#include <string>

// The cursor numbers of the table.
namespace crs {
inline constexpr int HandPoint = 2; // a link that is followed on a click
inline constexpr int EditHand = 4;  // a link in editable text
inline constexpr int LinkHand = 5;  // a picture link while editing
inline constexpr int Grab = 6;      // a selected zone that can be moved
inline constexpr int Fist = 7;
inline constexpr int ZoneHand = 8; // an unselected zone while editing
inline constexpr int EditText = 9; // the set's own text-edit cursor
} // namespace crs

// The resource names of a "Cursors" value: the hand, edit hand and the two link hands, and the text-edit cursor
// (empty: the system I-beam). The grab and fist cursors are the same in every set.
struct TCursorSet {
    std::string hand, editHand, linkHand, linkHandZ;
    std::string textEdit;
};
TCursorSet CursorSetFor(const std::string &option);
inline constexpr const char *GrabCursor = "GRABBR";
inline constexpr const char *FistCursor = "FIST";

struct ScreenCursors : plat::Service {
    std::map<int, QCursor> table;
};

// The pointer image shipped under that resource name (null when there is none).
QImage CursorImage(const std::string &resourceName);
// Registers the set of `cursorsOption` in the table and makes its text-edit cursor the program's edit cursor
// (Switches().EditCursor: 9, or 0 for the I-beam).
void LoadCursorSet(const std::string &cursorsOption);
// The cursor of a number (the default set when none was loaded); a number without an image of the program gives
// the system shape of the same meaning.
QCursor ScreenCursor(int number);
// What a text box shows over editable text that is not a link.
QCursor EditTextCursor();
