// The pages the page wizard writes: its string table of templates, the filling of a template in one pass with
// every user text escaped for the place it lands in, the four kinds of page, the code view, the page-name rule
// and the saving of pages into the camera folder's "Html" folder.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

// String ids of the program's table.
enum : int {
    kPopupPage = 65312,
    kLinkPage = 65313,
    kStandardPage = 65314,
    kCodeView = 65315,
    kBuddyRefreshLine = 65316,
    kBuddyCell = 65317,
    kBuddyRow = 65318,
    kBuddiesPage = 65319,
    kStartText = 65320,
    kHtmlFolder = 65321,
    kDefaultPageName = 65322,
    kDefaultPopupName = 65323,
    kLinkPageName = 65324,
    kBadNameText = 65325,
    kHtmlExtension = 65326,
    kButtonBlock = 65341,
    kHeaderParagraph = 65342,
    kPopupNote = 65343,
};

// The text of a string id; an unknown id gives an empty text.
const std::string &LoadStr(int id);

// Fills the "%s" and "%d" places of Pattern with Values in order, in one pass, so a "%s" inside a value stays as it
// is; "%%" is one "%". Missing values leave an empty text; extra values are not used.
std::string FillTemplate(std::string_view pattern, std::initializer_list<std::string_view> values);

// Escaping of engine text (Windows-1252) for the page, which is written in iso-8859-1: a character the page's
// charset has no byte for (the code page's 0x80 to 0x9F) becomes a numeric reference or a "\u" escape.
std::string HtmlText(std::string_view text);      // element content (also the title)
std::string HtmlAttribute(std::string_view text); // a value between double quotes
std::string ScriptString(std::string_view text);  // a script string between double or single quotes
// Escaping of the words a user types (UTF-8): as above, and every character beyond ASCII as a numeric reference,
// so a title in any script survives the page's iso-8859-1.
std::string WordsText(std::string_view utf8);
std::string WordsAttribute(std::string_view utf8);

// A colour of the engine (red + green * 256 + blue * 65536) as "#RRGGBB".
std::string ColorToHtml(std::uint32_t color);

enum class TPageKind : int { Standard = 0, Popup = 1, Buddies = 2 };

struct TBuddyEntry {
    std::string Name, ImageAddress;
};

// Everything a page is made of, as the wizard holds it, unescaped: the words shown on the page (title, header,
// caption, names under pictures) as typed, in UTF-8; the addresses and the page's name as engine text, the way the
// profile and the server keep them.
struct TPageContent {
    TPageKind Kind = TPageKind::Standard;
    std::string Title = "Brindle VerEda Page";
    std::string HeaderText = "Brindle VerEda Page";
    std::string ImageCaption = "Look at me!";
    std::string ImageAddress;
    std::string PageName = "webcam.html";
    std::string OwnName; // the buddies page's caption under the own picture
    std::int32_t Width = 0, Height = 0, PeriodMs = 0;
    std::uint32_t Background = 0xFFFFFF, TextColor = 0x000000;
    bool AddButton = false;
    std::array<TBuddyEntry, 7> Buddies;
};

std::string MakeStandardPage(const TPageContent &c);
std::string MakePopupPage(const TPageContent &c);
std::string MakeLinkPage(const TPageContent &c);
std::string BuildBuddiesPage(const TPageContent &c);
// The text of the code view: the refresh script and picture to paste, then the pop-up page and its link page.
std::string MakeCodeView(const TPageContent &c);

// The buddies whose image address is set, in row order.
std::vector<TBuddyEntry> BuddyList(const TPageContent &c);

// The page-name rule: the kind's default name, whether Name holds a character a file name cannot have, and the name
// as it is kept (a refused name becomes the default; ".html" is appended when missing; empty becomes "webcam.html").
std::string DefaultPageName(TPageKind kind);
bool HasBadNameCharacter(std::string_view name);
std::string CheckedPageName(std::string_view name, TPageKind kind);

// One file of the page, named as it is saved and uploaded.
struct TPageFile {
    std::string Name, Bytes;
};
// The files of the page kind: the page, and for the pop-up kind the link page "pop_link.html".
std::vector<TPageFile> MakePageFiles(const TPageContent &c);

// The folder pages are written in: "Html/" in the camera folder (trailing "/").
std::string HtmlFolder();
// Writes each file whole into Folder (created when missing) through a temporary file and a rename. False, with
// nothing half-written, when the folder cannot be made or a file cannot be written.
bool SavePageFiles(const std::string &folder, const std::vector<TPageFile> &files);

} // namespace tessel
