// A clipboard's rich text from LibreOffice, as tests paste it into pages.
#pragma once

namespace testing_support {

// Two bullet items as LibreOffice puts them on the clipboard (its header cut to the tables the body uses): each
// item's bullet stands in a "listtext" group that resets the paragraph for itself (pard, plain, the bullet font),
// the item's own indents and spacing follow that group, its words in 12 points.
inline constexpr const char *kOfficeBullets =
    "{\\rtf1\\ansi\\deff3\\adeflang1025\n"
    "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f3\\froman\\fprq2\\fcharset0 Liberation Serif"
    "{\\*\\falt Times New Roman};}{\\f5\\fnil\\fprq0\\fcharset2 OpenSymbol{\\*\\falt Arial Unicode MS};}}\n"
    "{\\colortbl;\\red0\\green0\\blue0;}\n"
    "{\\stylesheet{\\s0\\snext0\\rtlch\\af6\\afs24\\alang1081 \\ltrch\\lang1033\\langfe2052\\hich\\af3\\loch"
    "\\nowidctlpar\\hyphpar0\\ltrpar\\cf0\\f3\\fs24\\lang1033\\dbch\\af6\\langfe2052 Normal;}\n"
    "{\\*\\cs15\\snext15\\rtlch\\af5 \\ltrch\\hich\\af5\\loch\\f5\\dbch\\af5 Bullets;}\n"
    "{\\s17\\sbasedon0\\snext17\\loch\\sl276\\slmult1\\sb0\\sa140 Text Body;}\n"
    "}{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}\n"
    "\\formshade\\paperh16838\\paperw11906\\margl1134\\margr567\\margt567\\margb567\\sectd\\sbknone\\pgndec\n"
    "{\\*\\ftnsep\\chftnsep}\\pgndec\\pard\\plain \\s17\\loch\\sl276\\slmult1\\sb0\\sa140{\\listtext\\pard\\plain "
    "\\rtlch\\af5 \\ltrch\\hich\\af5\\loch\\f5\\dbch\\af5 \\u8226\\'95\\tab}\\ilvl0\\ls1 \\li0\\ri0\\lin0\\rin0\\fi-283"
    "\\ql\\tx709\\li709\\ri0\\lin709\\rin0\\fi-283\\sb0\\sa0\\ltrpar{\\loch\nFirst bullet}\n"
    "\\par \\pard\\plain \\s17\\loch\\sl276\\slmult1\\sb0\\sa140{\\listtext\\pard\\plain \\rtlch\\af5 \\ltrch\\hich"
    "\\af5\\loch\\f5\\dbch\\af5 \\u8226\\'95\\tab}\\ilvl0\\ls1 \\li0\\ri0\\lin0\\rin0\\fi-283\\ql\\tx709\\li709\\ri0"
    "\\lin709\\rin0\\fi-283\\sb0\\sa140\\ltrpar{\\loch\nSecond bullet}\n"
    "\\par }";

} // namespace testing_support
