/*
 * Pins down the 22-byte form of a window record, through strings and through streams. Six 16-bit
 * numbers, low byte first, come before ten single bytes, of which eight are flags and two are
 * reserved. The expected bytes are written out by hand, so a change in field order or size shows
 * up here.
 */
#include "foundation/uDatiFinestra.h"
#include "platform/ByteStream.h"

#include <gtest/gtest.h>

TEST(WindowRecord, DefaultsAndGoldenBytes)
{
    const TDatiFinestraRec def;
    // The value -20000 in the first number of a pair marks the pair as unset. It is stored as E0
    // B1, the low byte of 0xB1E0 first.
    EXPECT_FALSE(def.positionSet());
    EXPECT_TRUE(def.sizeSet());
    EXPECT_FALSE(def.screenSet());
    // Left -20000, Top 0, Width 400, Height 300, ScreenX -20000, ScreenY 0, every flag and reserved byte 0.
    const std::string golden("\xE0\xB1\x00\x00\x90\x01\x2C\x01\xE0\xB1\x00\x00"
                             "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                             22);
    EXPECT_EQ(def.toBytes(), golden);

    TDatiFinestraRec r;
    r.Left = 10;
    r.Top = -3;
    r.Width = TDatiFinestraRec::Unset;
    r.Height = 77; // kept although the pair is unset
    r.ScreenX = 1024;
    r.ScreenY = 768;
    r.Dependent = 1;
    r.FullScreen = 1;
    r.AddressBar = 0;
    r.MenuBar = 1;
    r.Resizable = 1;
    r.ScrollBars = 0;
    r.StatusBar = 1;
    r.Toolbar = 1;
    // Top is -3, stored as FD FF, and ScreenX is 1024, stored as 00 04. The bytes at offsets 12
    // and 14 are the reserved ones, so Dependent lies at 13 and FullScreen at 15.
    const std::string bytes("\x0A\x00\xFD\xFF\xE0\xB1\x4D\x00\x00\x04\x00\x03"
                            "\x00\x01\x00\x01\x00\x01\x01\x00\x01\x01",
                            22);
    EXPECT_EQ(r.toBytes(), bytes);
    auto back = TDatiFinestraRec::fromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r);
    EXPECT_FALSE(back->sizeSet());
    EXPECT_EQ(back->Height, 77);
}

TEST(WindowRecord, ReservedBytesAreIgnoredOnReadAndZeroOnWrite)
{
    std::string bytes = TDatiFinestraRec().toBytes();
    bytes[12] = '\x55';
    bytes[14] = '\x66';
    const auto r = TDatiFinestraRec::fromBytes(bytes);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, TDatiFinestraRec());
    EXPECT_EQ(r->toBytes()[12], '\0');
}

TEST(WindowRecord, ShortDataIsRefusedAndStreamsRoundTrip)
{
    // One byte short: a string gives an empty result, whereas a short stream throws.
    EXPECT_FALSE(TDatiFinestraRec::fromBytes(std::string(21, '\0')));
    plat::MemoryStream s;
    TDatiFinestraRec r;
    r.Toolbar = 1;
    r.write(s);
    s.writeU8(0x99); // the record is read from its start, trailing data untouched
    s.setPosition(0);
    EXPECT_EQ(TDatiFinestraRec::read(s), r);
    EXPECT_EQ(s.position(), 22);
    plat::MemoryStream shortStream(std::string(10, '\0'));
    EXPECT_THROW(TDatiFinestraRec::read(shortStream), plat::StreamError);
}
