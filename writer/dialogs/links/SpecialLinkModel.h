// The special-links dialog's logic: the tab and fields shown for a special link, and OK, which checks the names,
// asks for a missing window name, lets the link dialog choose the target of a new link and writes the object
// through speclinks::WriteSpecialLink. Widget-free; the main window's part comes through hooks.
#pragma once

#include "writer/dialogs/links/SpecialLinkRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TVekoggetto;
class TVekset;

namespace wrapper {
class TWrapperPanelModel;
}

class TFLinkSpecModel {
public:
    enum class Tab { Anchor, Normal, Window, Frame, CloseWindow, Other, AutoImport, Cart };
    enum ModeKind { NewLink = 0, EditLink = 2, NewCartLink = 5 };

    explicit TFLinkSpecModel(TVekset &document) : document_(document) {}

    int Mode = NewLink;
    TVekoggetto *LinkObject = nullptr; // the link edited; after OK the one written
    std::unique_ptr<TVekoggetto> Made; // a new link, unregistered: the link operation registers it
    wrapper::TWrapperPanelModel *Html = nullptr;
    bool PageHasAnchors = false;

    // The link dialog choosing a target: (anchor mode, anchor in and out, target id out); false when cancelled.
    std::function<bool(bool anchorMode, std::int32_t &anchor, std::int32_t &target)> ChooseTarget;
    // Links the editor's selection or zone to the special link (target: the chosen object's id, or -1).
    std::function<void(TVekoggetto &link)> ApplyLink;

    // The fields of the tabs.
    Tab Active = Tab::Anchor;
    std::int32_t Eancora = -1;
    // The target and its anchor (record offsets 13 and 9): the edited link's, or what "Link target page..." and
    // "Visual edit..." chose.
    std::int32_t Target = -1;
    std::int32_t LinkAnchor = -1;
    std::uint8_t TargetIsFrameSet = 0;
    int NormalChoice = 0; // "in current window (identical...)", "...replaces caller page", "...new browser window"
    bool Popup = false;
    std::string WindowRecord; // the window panel's 22-byte record
    std::string WindowName;   // the window panel's name
    std::string FrameName;
    std::string CloseName;
    bool CloseMain = false;
    int OtherChoice = 0; // keyword search window, page <<, page >>
    std::string AutoImportPath;
    std::array<std::string, 4> Cart{"id0", "0", "$", ""};

    // FormShow: a new link's defaults, or the tab and fields of LinkObject.
    void Show(int randomProduct = 0);
    bool OkEnabled() const { return Active != Tab::Anchor || PageHasAnchors || Mode == EditLink; }
    // True when the dialog closes with OK. A refused name question, a cancelled name box or a failure while
    // building keep the dialog open and the object as it was (a failure is reported).
    bool Ok();

private:
    bool namesAccepted() const;
    speclinks::TSpecialLink build();

    TVekset &document_;
};
