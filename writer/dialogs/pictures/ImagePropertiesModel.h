// The image properties dialog's logic: a picture on a page made or edited, its size in pixels or as a percentage
// of the picture's own size, its placement, its low-resolution and mouse-over pictures, and replacing its picture
// in the whole document. Widget-free; the window is TFPropImm (ImagePropertiesView.h).
#pragma once

#include "writer/dialogs/pictures/PictureChoice.h"

#include <functional>
#include <memory>
#include <string>

class TFPropImmModel {
public:
    explicit TFPropImmModel(TVekset &document) : doc_(document) {}
    TVekset &Document() const { return doc_; }
    ~TFPropImmModel() { Close(); }
    TFPropImmModel(const TFPropImmModel &) = delete;
    TFPropImmModel &operator=(const TFPropImmModel &) = delete;

    // ---- inputs
    TVekoggetto *PictureObject = nullptr; // the picture on a page edited; nil to make one
    TImageChoice SourceImage;             // a new picture's picture
    TImageChoice ClipImage;               // a picture from the clipboard: wins over the others
    // Around an edit of an existing picture on a page: the undo backup before, the view refreshed after.
    std::function<void(TVekoggetto &)> BeforeEdit, AfterEdit;
    // The pages are laid out again after a replacement in the whole document.
    std::function<void()> Relayout;

    // ---- results: the new picture on a page after OK (the caller inserts it)
    std::unique_ptr<TVekoggetto> NewPicture;

    // ---- the fields the window shows
    std::string AltText;
    int Position = 1; // 0 bottom, 1 center, 2 top
    bool Border = false;
    bool Percent = false;
    int EditX = 0, EditY = 0;
    int NaturalWidth = 0, NaturalHeight = 0;

    // Fills the fields; False when there is no picture (the dialog closes; a new one says "error").
    bool Show();
    TVekoggetto *Shown() const { return shown_.get(); }
    TVekoggetto *LowRes() const { return lowRes_.get(); }
    TVekoggetto *MouseOver() const { return mouseOver_.get(); }
    TVekoggetto *Candidate() const { return candidate_.get(); }
    // The tab that replaces the picture everywhere is offered for a registered picture only.
    bool ReplaceTabVisible() const { return shown_.IsRegistered(); }
    // "Trasparent in whole hypertext": enabled for a GIF; the picture's file is rewritten.
    bool TransparentEnabled() const;
    bool TransparentChecked() const;
    void SetTransparentWhole(bool on);

    // Switches EditX and EditY between pixels and percent of the natural size. A picture without a natural
    // size stays in pixels.
    void SetPercent(bool on);
    bool PercentEnabled() const { return NaturalWidth > 0 && NaturalHeight > 0; }
    // The display size the fields stand for, in pixels.
    int DisplayWidth() const;
    int DisplayHeight() const;

    void SetLowRes(TImageChoice picture) { lowRes_ = std::move(picture); }
    void SetMouseOver(TImageChoice picture) { mouseOver_ = std::move(picture); }
    void RemoveLowRes() { lowRes_.Reset(); }
    void RemoveMouseOver() { mouseOver_.Reset(); }
    // The picture that "Replace" puts in the shown one's place (a previous new candidate is freed).
    void ChooseCandidate(TImageChoice picture) { candidate_ = std::move(picture); }
    // A registered picture takes the candidate's content everywhere it is shown; an unregistered one is
    // replaced by the candidate. The size goes back to the new picture's own. False without a candidate.
    bool Replace();

    // Writes the record (making the new picture on a page); False when there is no picture.
    bool Ok();
    // Frees what is not registered; after Cancel nothing of the document changed.
    void Close();

private:
    void naturalFrom(const TVekoggetto &picture);
    TVekset &doc_;
    TImageChoice shown_, lowRes_, mouseOver_, candidate_;
};
