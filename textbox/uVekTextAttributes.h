// The character attributes and the editing commands of a box: every change to a box's text goes through here
// (typing, breaking a paragraph, inserting objects and links, deleting and replacing the selection, colour, font,
// size, style, position and link of the selected characters), each recorded as an undo entry first, and the
// transfer stream that carries a selection with its objects. Widget-free: it works on the box's model and tells
// the widget through the model's observer. FormatAt and the transfer writers are both programs'; the commands
// are the writer's (uVekTextEdit.cpp, textedit).
#pragma once

#include "foundation/u3MyFont.h"

#include <cstdint>
#include <string>

class TVekboxModel;
class TVekparag;

class TVekTextAttributes {
public:
    explicit TVekTextAttributes(TVekboxModel &box);
    ~TVekTextAttributes();
    TVekTextAttributes(const TVekTextAttributes &) = delete;
    TVekTextAttributes &operator=(const TVekTextAttributes &) = delete;

    TMyFont CurrentFont; // the character format last loaded by FormatAt
    TVekboxModel &Box;
};
