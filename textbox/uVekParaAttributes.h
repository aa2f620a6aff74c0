// The paragraph attributes of a box: the values of the caret paragraph, and commands that change every paragraph
// of the selection, each recorded as an undo entry first. Widget-free: it works on the box's model. The getters
// are both programs'; the setters and style operations are the writer's (uVekParaEdit.cpp, textedit).
#pragma once

#include "foundation/Colors.h"
#include "foundation/FontStyles.h"

#include <cstdint>
#include <memory>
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

    // ---- the writer's (uVekParaEdit.cpp)
    // The display name of the caret paragraph's base style; empty when there is none.
    std::string GetStyleName() const;
    bool NoCaretParagraph() const;

    // Each records its undo entry, changes the paragraphs of the selection and lays them out again. Lengths are
    // in the caret paragraph's measuring unit, the one the getters answer in.
    void SetAlignment(std::uint8_t Value);
    void SetNumbering(std::uint8_t Value);
    void SetStyle(const std::string &StyleName);
    // A way of showing lengths: no undo entry, and nothing moves.
    void SetMeasureUnit(std::uint8_t Value);
    void SetLineHeight(float X);
    void SetTopMargin(float X);
    void SetBottomMargin(float X);
    void SetFirstIndent(float X);
    void SetLeftMargin(float X);
    void SetRightMargin(float X);
    void SetLinkColor(TColor Color);
    void SetLinkSize(int Size);
    void SetLinkStyle(TFontStyles Style);

    void MakeUndoPoint(const std::string &Caption);
    // A new, unregistered paragraph-style object of the box's document with the caret paragraph's values over
    // those of its base style; the caller names and registers it. Nil without a document or a caret paragraph.
    std::unique_ptr<TVekoggetto> MakeStyleObject() const;
    // The source's caret paragraph values, through the setters.
    void Assign(const TVekParaAttributes &Source);

    TVekboxModel &Box;

private:
    TVekparag *CaretParagraph() const;
};
