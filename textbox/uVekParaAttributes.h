// The paragraph attributes of a box: the values of the caret paragraph, and commands that change every paragraph
// of the selection, each recorded as an undo entry first. Widget-free: it works on the box's model. The getters
// are both programs'; the setters and style operations are the writer's (uVekParaEdit.cpp, textedit).
#pragma once

#include "foundation/Colors.h"
#include "foundation/FontStyles.h"

#include <cstdint>
#include <string>

class TVekboxModel;
class TVekoggetto;
class TVekparag;

class TVekParaAttributes {
public:
    explicit TVekParaAttributes(TVekboxModel &box) : Box(box) {}
    TVekParaAttributes(const TVekParaAttributes &) = delete;
    TVekParaAttributes &operator=(const TVekParaAttributes &) = delete;

    TVekboxModel &Box;
};
