// The floating frame dialog's logic: the fields of a floating frame (a form field of subtype 18 that shows another
// page in a frame of its own) read into the dialog, the size rules, and Ok, which refuses a frame showing the page
// it stands on before anything is made or recorded. Widget-free.
#pragma once

#include "document/VekKinds.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TVekoggetto;
class TVekset;

class TFFloatModel {
public:
    explicit TFFloatModel(TVekset *document);
    ~TFFloatModel();

    // The frame edited; nil to make a new one.
    TVekoggetto *Object = nullptr;
    // The page the frame stands on (for a new frame: the page receiving it).
    std::int32_t HostPage = 0;

    std::string Caption;
    std::string Name;
    bool Scrolling = false;
    int MarginHeight = 2, MarginWidth = 2;
    std::uint32_t MarginColor;
    bool ShowFrames = false;
    bool Percent = true;
    int SizeX = 70, SizeY = 70; // X is the width
    std::int32_t PreviewPage = 0;

    // The existing object's undo entry through its control, the HTML editor's text written when it was changed,
    // and the control refreshed afterwards (laid out again for an existing object).
    std::function<void(TVekoggetto &object)> CreateUndoBackup;
    std::function<void(TVekoggetto &object)> WriteHtml;
    std::function<void(TVekoggetto &object, bool existing)> Refresh;

    void Show();
    // "Percent" or "Scrolling" clicked: with "Percent" on, X and Y above 100 become 100.
    void PercentOrScrollingClicked();
    // False (after the warning "Can't insert page in self.") while the preview shows the host page; nothing is
    // made or recorded then.
    bool Ok();
    // The new frame after Ok for an insert; the caller inserts it at the caret.
    std::unique_ptr<TVekoggetto> TakeCreated();

private:
    TVekset *document_;
    std::unique_ptr<TVekoggetto> created_;
};
