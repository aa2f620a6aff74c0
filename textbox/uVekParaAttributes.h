// The paragraph attributes of a box: the values of the caret paragraph. Widget-free: it works on the box's model.
// Both programs link it; the writer's commands that change every paragraph of the selection are TVekParaEditor's
// (textbox/edit/uVekParaEdit.h).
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
    explicit TVekParaAttributes(TVekboxModel &box);
    TVekParaAttributes(const TVekParaAttributes &) = delete;
    TVekParaAttributes &operator=(const TVekParaAttributes &) = delete;

    // ---- the caret paragraph's effective values; lengths in its measuring unit. A box whose caret stands in
    // no paragraph answers 0 (no styles, no lengths).
    std::uint8_t GetAlignment() const;
    std::uint8_t GetNumbering() const;
    std::uint8_t GetMeasureUnit() const;
    float GetLineHeight() const;
    float GetTopMargin() const;
    float GetBottomMargin() const;
    float GetFirstIndent() const;
    float GetLeftMargin() const;
    float GetRightMargin() const;
    TColor GetLinkColor() const;
    int GetLinkSize() const;
    TFontStyles GetLinkStyle() const;

    // The caret paragraph; nil when the caret stands in none.
    TVekparag *CaretParagraph() const;

    TVekboxModel &Box;
};
