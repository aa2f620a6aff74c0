// Offsets of the fields of each kind's record. Byte 4 is the subtype of every kind but keywords. Positions of
// data are relative to the data area of the file; "id" fields hold an ObjectId, "number" fields a number of the
// kind named beside them.
#pragma once

#include <cstddef>

namespace rec {

constexpr std::size_t Subtype = 4;

namespace page { // kind 0
constexpr std::size_t TextPos = 0, Title = 5, TitleLen = 71, Group = 77, Order = 79, FrameSet = 81, BackPicture = 85,
                      TextColor = 89, LinkColor = 93, VisitedColor = 97, BackColor = 101, Keywords = 105,
                      KeywordCount = 20, TextSize = 185, OutOfSequence = 189, Language = 191, NoSingleFrame = 193,
                      Protection = 194, TextVersion = 195, Revision = 196, ImportTopic = 200, ImportTopicLen = 20,
                      SlideDelay = 221, Upgraded = 223, NextSlide = 227, HeaderPage = 231, FooterPage = 235,
                      SecondaryPos = 239, SecondarySize = 243, ExportName = 247, ExportNameLen = 40,
                      FixedBackground = 288;
// Who gave the title (TitleSource: TitleTaken, the program from the page's first words; TitleTyped, the author)
// and a check of the title it was given with (TitleCheck, 16 bits): a title changed since, by a program that knows
// nothing of these bytes, no longer matches and counts as unknown. Bytes no other field uses, kept by every save.
constexpr std::size_t TitleSource = 289, TitleCheck = 290;
constexpr unsigned char TitleTaken = 'T', TitleTyped = 'A';
constexpr unsigned char Live = 0, Free = 3;
} // namespace page

namespace link { // kind 1
constexpr std::size_t Address = 5, AddressLen = 127;
constexpr unsigned char Other = 4, Free = 5, Document = 6, Web = 7, Mail = 8;
} // namespace link

namespace file { // kinds 2 and 3
constexpr std::size_t DataPos = 0, Name = 5, NameLen = 79, DataSize = 85, Revision = 89;
constexpr unsigned char Live = 4, Free = 5;
} // namespace file

namespace keyword { // kind 4
constexpr std::size_t Text = 0, TextLen = 79;
} // namespace keyword

namespace picture { // kinds 5 and 6
constexpr std::size_t DataPos = 0, Title = 5, TitleLen = 71, Revision = 77, Width = 85, Height = 87, Placement = 89,
                      FileName = 94, FileNameLen = 75, Transparency = 170, DataSize = 174, Zones = 182, ImageMap = 662,
                      ZonesValid = 666;
constexpr unsigned char Gif = 0, Other = 1, Free = 3;
} // namespace picture

namespace program { // kind 7
constexpr std::size_t Name = 5, NameLen = 75, FileName = 81, FileNameLen = 127;
constexpr unsigned char Free = 1;
} // namespace program

namespace table { // kind 8
constexpr std::size_t CellPos = 0, Columns = 5, Flag = 55, WidthPercent = 88, Padding = 90, Spacing = 91, Border = 92,
                      RowCount = 93, ColCount = 94, Upgraded = 56, SecondaryPos = 58, SecondarySize = 62, HasCells = 81,
                      CellSize = 85, Align = 95, ColumnValues = 97, BackPicture = 207, LightBorder = 211,
                      DarkBorder = 215, Format = 219;
// The table's own width: in pixels (int16), or the percentage of its paragraph's width when Flag is set.
constexpr std::size_t PixelWidth = 56, Percentage = 89;
// The look a new table was given (its colour scheme).
constexpr std::size_t Look = 66;
constexpr unsigned char Free = 0, Live = 2;
// The background picture (207) and the pictures of cells (one int32 per cell in the cell data) are written as
// this kind in the high byte and a picture number in the low 24 bits.
constexpr unsigned PictureTagKind = 3;
// The vertical alignment of the table's cells: 0 top, 1 middle, 2 bottom.
constexpr std::size_t CellVerticalAlign = 96;
} // namespace table

namespace frameset { // kind 9
constexpr std::size_t LayoutPos = 0, Name = 5, NameLen = 79, LayoutSize = 85, ModelValue = 89, BlockLength = 97,
                      BlockPos = 101;
constexpr unsigned char Free = 1, Live = 2;
} // namespace frameset

namespace speclink { // kind 10
constexpr std::size_t DataPos = 0, DataSize = 5, Anchor = 9, Target = 13, TargetIsFrameSet = 17, WindowMode = 18,
                      WindowName = 19, WindowNameLen = 19, SecondaryPos = 39, SecondarySize = 43;
constexpr unsigned char Free = 0, Jump = 1, CloseWindow = 2, KeywordsWindow = 3, PreviousPage = 4, NextPage = 5,
                        AutoImport = 6, ShoppingCart = 7;
} // namespace speclink

namespace element { // kind 11
constexpr std::size_t DataPos = 0, Subject = 5, DataSize = 13, SecondaryPos = 20, SecondarySize = 24;
// An annotation (a text element) is written into the exported page when this byte holds 1.
constexpr std::size_t InsertInHtml = 17;
constexpr unsigned char Free = 0, Holder = 1, PageElement = 5, TextElement = 10, Reference = 13, Anchor = 14, Link = 15,
                        PictureRef = 21, PageOrLinkRef = 22, PageTextPlace = 23, MasterRef = 24, Width = 25,
                        Height = 26, Parameter = 27, File = 28;
} // namespace element

namespace component { // kind 12
constexpr std::size_t DataPos = 0, DataSize = 13, Name = 17, NameLen = 40, SecondaryPos = 72, SecondarySize = 76;
constexpr unsigned char Free = 0, Live = 1;
} // namespace component

namespace datasource { // kind 13
constexpr std::size_t DataPos = 0, DataSize = 13, Name = 17, NameLen = 15, SecondaryPos = 38, SecondarySize = 42,
                      Use = 46, Picture = 47, Links = 51, LinkCount = 4;
constexpr unsigned char Free = 0, Live = 7;
constexpr unsigned char UseSettings = 1, UseListed = 11;
} // namespace datasource

namespace placed { // kind 16, a picture on a page
constexpr std::size_t Picture = 0, SecondPicture = 5, MouseOverPicture = 9, VerticalAlign = 13, PlacementHigh = 14,
                      Flag = 23, Reserved = 69, Width = 15, Height = 17, PictureWidth = 19, PictureHeight = 21,
                      Color = 24, Name = 28, NameLen = 32, SecondaryPos = 61, SecondarySize = 65, Zones = 73,
                      ZoneSize = 16, ZoneCount = 30;
constexpr unsigned char Free = 0, Live = 1;
} // namespace placed

namespace style { // kind 17
constexpr std::size_t Name = 5, NameLen = 32, FontName = 39, FontNameLen = 32, Size = 72, Color = 74, Style = 78,
                      LinkSize = 79, LinkColor = 81, LinkStyle = 85, LeftMargin = 86, RightMargin = 88, TopMargin = 90,
                      BottomMargin = 92, LineHeight = 94, FirstIndent = 96, MeasureUnit = 98, Alignment = 99,
                      Numbering = 100, AttrP = 101, VertPos = 102;
// The bytes that make two styles equal: the stored fields from the size on (bytes beyond the stored record
// differ between styles made in a run and styles read from a file, so they take no part).
constexpr std::size_t CompareFrom = 72, CompareLength = 103 - 72;
constexpr unsigned char Free = 0, Live = 1;
} // namespace style

namespace fontface { // kinds 18 and 19
constexpr std::size_t Name = 5, NameLen = 32;
constexpr unsigned char Free = 0, Live = 1;
} // namespace fontface

namespace field { // kind 20
constexpr std::size_t DataPos = 0, DataSize = 13, Name = 17, NameLen = 79, Value = 97, ValueLen = 82,
                      FloatingPage = 108, FloatingPicture = 112, ValueSet = 180, SecondaryPos = 184,
                      SecondarySize = 188;
// Flags are set when they hold 1 (a cleared record holds 0xFF). Edits and drop-down lists: the width in characters;
// lists: the rows shown; text areas: the columns (int16). Text areas: the rows (int16). Lists: several items may be
// selected (byte). Radio buttons and check boxes: start checked (byte).
constexpr std::size_t Size = 5, Rows = 7, Multiple = 9, Checked = 181;
// The floating frame, in the room its value string leaves: scroll bars, margin height and width (bytes), the
// margin colour, the page it was placed on, its ShowNested setting, a reserved area (117 to 176) cleared whenever
// it is edited, its AutoJump setting, whether its size is a percentage of the place it stands in (bytes), and its
// height and width (int16 each).
constexpr std::size_t FloatingScroll = 97, FloatingMarginHeight = 98, FloatingMarginWidth = 99,
                      FloatingMarginColor = 100, FloatingHost = 104, FloatingShowNested = 116,
                      FloatingReservedFrom = 117, FloatingReservedTo = 176, FloatingAutoJump = 177,
                      FloatingPercent = 178, FloatingHeight = 180, FloatingWidth = 182;
constexpr unsigned char Free = 0, Edit = 1, Password = 2, FileBox = 3, Memo = 4, Hidden = 5, Radio = 6, Check = 7,
                        List = 8, Combo = 9, Floating = 18;
} // namespace field

namespace dynfield { // kind 21
constexpr std::size_t DataPos = 0, DataSize = 13, Name = 17, NameLen = 79, SecondaryPos = 452, SecondarySize = 456;
constexpr unsigned char Free = 0, Edit = 1, Memo = 2, List = 6, Combo = 7, LiveList = 11, Html = 12;
} // namespace dynfield

namespace button { // kind 22
// Label: the button's name, as lists show it; Caption: the text it shows and submits.
constexpr std::size_t Counted = 13, Label = 17, LabelLen = 79, Caption = 97, CaptionLen = 79, Picture = 177,
                      Target = 181, Upgraded = 186, SecondaryPos = 195, SecondarySize = 199;
// A picture button: the picture's own size and the size it is shown at (int16 each).
constexpr std::size_t NaturalWidth = 5, NaturalHeight = 7, ShownWidth = 9, ShownHeight = 11;
constexpr unsigned char Free = 0, Submit = 1, Reset = 3;
} // namespace button

namespace formstart { // kind 23
constexpr std::size_t Counted = 13, Name = 17, NameLen = 255, SecondaryPos = 356, SecondarySize = 360;
constexpr unsigned char Free = 0, Live = 1;
} // namespace formstart

namespace media { // kind 24
constexpr std::size_t DataPos = 0, DataSize = 13, Played = 17, Picture = 21, SecondaryPos = 38, SecondarySize = 42;
// Sounds, videos and plug-ins: plays by itself (byte), plays wanted (int16, -1 forever), plays left (int16, in the
// spare bytes between), the size (int16 each) and whether it is a percentage of the place it stands in (byte).
constexpr std::size_t Autostart = 25, Loops = 27, PlaysLeft = 29, Width = 33, Height = 35, Percent = 37;
constexpr unsigned char Free = 0, Sound = 1, Sound2 = 2, Video = 3, Video2 = 4, Plugin = 5, Instance = 6;
// Kinds of the properties of a component whose values are object identifiers written as decimal text.
constexpr int PropPage = 6, PropImage = 7, PropFile = 8;
} // namespace media

} // namespace rec
