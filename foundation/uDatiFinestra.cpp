/*
 * Converts the window record between its fields and the 22 stored bytes, one field at a time at
 * the header's offsets, so the stored layout does not depend on how the struct lies in memory.
 * Both directions list the same fields and must be changed together. The stream forms add only the
 * transfer to the byte forms.
 */
#include "uDatiFinestra.h"

#include "platform/ByteStream.h"

std::string TDatiFinestraRec::toBytes() const
{
    // The zeros give the reserved bytes 12 and 14 their stored value, as no line below writes
    // them.
    std::string out(Size, '\0');
    auto *p = reinterpret_cast<unsigned char *>(out.data());
    // The cast keeps the bits: Unset, -20000, is stored as 45536, and get16 turns that back into
    // -20000.
    const auto put16 = [p](std::size_t ofs, std::int16_t v) { plat::putU16(p + ofs, static_cast<std::uint16_t>(v)); };
    put16(OfsLeft, Left);
    put16(OfsTop, Top);
    put16(OfsWidth, Width);
    put16(OfsHeight, Height);
    put16(OfsScreenX, ScreenX);
    put16(OfsScreenY, ScreenY);
    p[OfsDependent] = Dependent;
    p[OfsFullScreen] = FullScreen;
    p[OfsAddressBar] = AddressBar;
    p[OfsMenuBar] = MenuBar;
    p[OfsResizable] = Resizable;
    p[OfsScrollBars] = ScrollBars;
    p[OfsStatusBar] = StatusBar;
    p[OfsToolbar] = Toolbar;
    return out;
}

void TDatiFinestraRec::write(plat::Stream &out) const { out.writeBytes(toBytes()); }

std::optional<TDatiFinestraRec> TDatiFinestraRec::fromBytes(std::string_view bytes)
{
    if (bytes.size() < Size)
        return std::nullopt;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto get16 = [p](std::size_t ofs) { return static_cast<std::int16_t>(plat::getU16(p + ofs)); };
    TDatiFinestraRec r;
    r.Left = get16(OfsLeft);
    r.Top = get16(OfsTop);
    r.Width = get16(OfsWidth);
    r.Height = get16(OfsHeight);
    r.ScreenX = get16(OfsScreenX);
    r.ScreenY = get16(OfsScreenY);
    r.Dependent = p[OfsDependent];
    r.FullScreen = p[OfsFullScreen];
    r.AddressBar = p[OfsAddressBar];
    r.MenuBar = p[OfsMenuBar];
    r.Resizable = p[OfsResizable];
    r.ScrollBars = p[OfsScrollBars];
    r.StatusBar = p[OfsStatusBar];
    r.Toolbar = p[OfsToolbar];
    return r;
}

TDatiFinestraRec TDatiFinestraRec::read(plat::Stream &in)
{
    std::string bytes(Size, '\0');
    in.readBuffer(bytes.data(), Size);
    // The string has exactly Size bytes here, so fromBytes cannot come back empty.
    return *fromBytes(bytes);
}
