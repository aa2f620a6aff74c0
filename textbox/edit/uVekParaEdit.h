// The writer's paragraph commands of a box: each records its undo entry, changes the paragraphs of the selection
// and lays them out again; and the paragraph-style object made of the caret paragraph. An editor is a small view
// over the box's paragraph attributes (TVekParaAttributes), made where a command runs.
#pragma once

#if !__has_include(<edit/uVekParaEdit.h>)
#error "a writer-only header: only the writer's libraries have textbox/ on their include path"
#endif

#include "foundation/Colors.h"
#include "foundation/FontStyles.h"

#include <cstdint>
#include <memory>
#include <string>

class TVekParaAttributes;
class TVekboxModel;
class TVekoggetto;

class TVekParaEditor {
public:
    explicit TVekParaEditor(TVekParaAttributes &attributes) : a_(attributes) {}
    // The editor of the box's own paragraph attributes.
    explicit TVekParaEditor(TVekboxModel &box);

    TVekParaAttributes &Attributes() const { return a_; }

    // The display name of the caret paragraph's base style; empty when there is none.
    std::string GetStyleName() const;
    bool NoCaretParagraph() const;

    // Lengths are in the caret paragraph's measuring unit, the one the getters answer in.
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

private:
    TVekParaAttributes &a_;
};
