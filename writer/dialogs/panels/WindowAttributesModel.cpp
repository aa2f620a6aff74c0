/*
 * Moves a window record between a stream, the record itself and the plain values a form's controls
 * hold. Two tables of member pointers drive both directions, so a row's index ties record fields
 * to their slot in Controls. Loading fills the record and then the controls; saving takes the
 * controls into the record before writing it. The name stays in Controls and never enters the
 * record.
 */
#include "writer/dialogs/panels/WindowAttributesModel.h"

#include "foundation/u3Utils.h"
#include "platform/ByteStream.h"

const std::array<TDatiFinPair, 3> DatiFinPairs{{
    {"CBlt", {"Eleft", "Etop"}, &TDatiFinestraRec::Left, &TDatiFinestraRec::Top},
    {"CBwh", {"Ewidth", "Eheight"}, &TDatiFinestraRec::Width, &TDatiFinestraRec::Height},
    {"CBxy", {"Ex", "Ey"}, &TDatiFinestraRec::ScreenX, &TDatiFinestraRec::ScreenY},
}};

const std::array<TDatiFinFlag, 8> DatiFinFlags{{
    {"CBresiz", "resizable", &TDatiFinestraRec::Resizable},
    {"CBscroll", "with scroll bar", &TDatiFinestraRec::ScrollBars},
    {"CBmenub", "menu", &TDatiFinestraRec::MenuBar},
    {"CBtoolb", "buttons toolbar", &TDatiFinestraRec::Toolbar},
    {"CBlocat", "address bar", &TDatiFinestraRec::AddressBar},
    {"CBfulls", "full screen", &TDatiFinestraRec::FullScreen},
    {"CBdepen", "dependent", &TDatiFinestraRec::Dependent},
    {"CBstatu", "status bar", &TDatiFinestraRec::StatusBar},
}};

void TDatiFinModel::SetDefaults()
{
    Record = TDatiFinestraRec{};
    UpdateControls();
}

void TDatiFinModel::UpdateControls()
{
    for (std::size_t i = 0; i < DatiFinPairs.size(); ++i) {
        const TDatiFinPair &pair = DatiFinPairs[i];
        Controls.Include[i] = Record.*pair.first != TDatiFinestraRec::Unset;
        if (Controls.Include[i])
            Controls.Values[i] = {Record.*pair.first, Record.*pair.second};
    }
    for (std::size_t i = 0; i < DatiFinFlags.size(); ++i)
        Controls.Flags[i] = Record.*DatiFinFlags[i].field != 0;
}

void TDatiFinModel::TakeControls()
{
    for (std::size_t i = 0; i < DatiFinPairs.size(); ++i) {
        const TDatiFinPair &pair = DatiFinPairs[i];
        if (Controls.Include[i]) {
            Record.*pair.first = static_cast<std::int16_t>(Controls.Values[i][0]);
            Record.*pair.second = static_cast<std::int16_t>(Controls.Values[i][1]);
        } else {
            // The second field keeps its old number: from the default 400 by 300, unchecking CBwh
            // leaves Width unset and Height 300, while Controls.Values still holds both for a
            // later check.
            Record.*pair.first = TDatiFinestraRec::Unset;
        }
    }
    for (std::size_t i = 0; i < DatiFinFlags.size(); ++i)
        Record.*DatiFinFlags[i].field = Controls.Flags[i] ? 1 : 0;
}

void TDatiFinModel::LoadFromStream(plat::Stream *stream)
{
    if (!stream) {
        SetDefaults();
        return;
    }
    stream->setPosition(0);
    // A throwing read leaves Record unassigned and skips the update below, so record and controls
    // stay as they were.
    Record = TDatiFinestraRec::read(*stream);
    UpdateControls();
}

std::int64_t TDatiFinModel::SaveToStream(std::unique_ptr<plat::MemoryStream> &stream)
{
    TakeControls();
    if (!stream)
        stream = std::make_unique<plat::MemoryStream>();
    // Emptied first so that nothing of an earlier, longer content counts in the returned size.
    stream->clear();
    Record.write(*stream);
    return stream->size();
}

std::string TDatiFinModel::Nome() const
{
    return ReplaceUnsafeChars(Controls.Name);
}
