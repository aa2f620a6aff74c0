/*
 * Builds the HTML pages that show a refreshing camera picture, and writes them to a folder.
 * MakePageFiles chooses by kind the functions that make the pages; they take a template from
 * LoadStr, escape each value for the place it lands in, and pass the values to FillTemplate, which
 * matches them to placeholders by order alone. A popup comes with a second page that links to it.
 * SavePageFiles then checks each name and writes the bytes. The shared state is the text table,
 * built on first use and constant afterwards.
 */
#include "tessel/PageMaker.h"

#include "camera/profiles/UserProfileUnit.h"
#include "platform/ReplacingFile.h"
#include "platform/Win1252.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace tessel {

namespace {

// The credit at the head of every whole page, and where the button block points.
constexpr const char *kCredit = "<!-- Made with the Brindle VerEda HTML Wizard (Tessel) -->\n"
                                "<!-- Brindle Software: https://www.brindle.example/ -->\n";

// The title is the first placeholder here, so the value list of any template that starts with this
// block has to begin with the title.
constexpr const char *kHeadBlock = "<html>\n"
                                   "<head>\n"
                                   "<title>%s</title>\n"
                                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n"
                                   "<meta http-equiv=\"Pragma\" content=\"no-cache\">\n";

// The templates put this after the image tags, because refreshCam looks the picture up by name and
// needs it to be in the document already. The function itself is defined by the script in the
// head, or in the head part of the code view.
constexpr const char *kStartScript = "<script language=\"JavaScript\">\n"
                                     "<!--\n"
                                     "if( document.images )\n"
                                     "refreshCam();\n"
                                     "//-->\n"
                                     "</script>\n";

// Leaves two placeholders open, the picture address and then the period in milliseconds. The
// script adds the current time as a query, so each request has a new address and the browser does
// not show its cached copy. It then sets a timer for its own next run. The second parameter is put
// right after that timer call, which lets the code view add a remark there.
std::string RefreshScript(const char *language, const char *afterTimeout)
{
    return std::string("<script language=\"") + language +
           "\">\n"
           "<!--\n"
           "function refreshCam(){\n"
           "rfsh = new Date() ; rfsh = \"?\"+rfsh.getTime()\n"
           "document.images[\"webcam\"].src = \"%s\"+rfsh\n"
           "setTimeout(\"refreshCam()\", %d)" +
           afterTimeout +
           "\n"
           "}\n"
           "//-->\n"
           "</script>\n";
}

// Pages end each line with CR LF, the line end of text sent in ASCII mode.
std::string Crlf(const std::string &text)
{
    // Run this once per text: a line that already ends in CR LF would come out with two CRs.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The order of the placeholders in each template is a contract with the function that fills it.
// FillTemplate does not check number or kind, so a placeholder added, removed or moved here needs
// the same change in that function's value list, or later values slide into the wrong places.
std::map<int, std::string> MakeTable()
{
    const std::string head = std::string(kCredit) + kHeadBlock;
    std::map<int, std::string> t;
    // Eight values: title, script address, period, two colours, then address, width and height for
    // the image tag. The address is needed twice because script and attribute escape it
    // differently.
    t[kPopupPage] = head + RefreshScript("Javascript", "") +
                    "</head>\n"
                    "<body bgcolor=\"%s\" text=\"%s\" leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" "
                    "marginheight=\"0\">\n"
                    "\n"
                    "<center><img src=\"%s\" name=\"webcam\" width=\"%d\" height=\"%d\" border=\"0\" "
                    "alt=\"Look at me!\"></center>\n" +
                    kStartScript +
                    "\n"
                    "</body>\n"
                    "</html>\n";
    // Four values: title, the page to open, and the width and height of its window.
    t[kLinkPage] = head + "\n"
                          "<!-- Start Brindle VerEda Code -->\n"
                          "<!-- This is the code that launches your Pop-Up Page. Do not change it !! -->\n"
                          "<script language=\"JavaScript\">\n"
                          "<!--\n"
                          "function cc_open() {\n"
                          "window.open('%s','mycam','width=%d,height=%d')\n"
                          "}\n"
                          "// -->\n"
                          "</script>\n"
                          "<!-- End Brindle VerEda Code -->\n"
                          "</head>\n"
                          "<body bgcolor=\"#ffffff\">\n"
                          "\n"
                          "<!-- Start Brindle VerEda Code -->\n"
                          "<!-- This is the link to your Pop-Up Page. Do not change it !! -->\n"
                          "<a href=\"javascript:cc_open()\">My VerEda Pop-Up Link</a>\n"
                          "<!-- End Brindle VerEda Code -->\n"
                          "\n"
                          "</body>\n"
                          "</html>\n";
    // Eleven values. The header and the button block arrive as finished markup, so their places
    // must not be given raw text.
    t[kStandardPage] = head + RefreshScript("Javascript", "") +
                       "</head>\n"
                       "<body bgcolor=\"%s\" text=\"%s\" leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" "
                       "marginheight=\"0\">\n"
                       "<b><font size=\"3\" face=\"Arial\">%s</font></b>\n"
                       "<center><img src=\"%s\" name=\"webcam\" width=\"%d\" height=\"%d\" border=\"0\" "
                       "alt=\"%s\"></center>\n" +
                       kStartScript +
                       "%s</body>\n"
                       "</html>\n";
    // A fragment rather than a whole page: it has no head block, so its values start with the
    // picture address and not with a title. The last placeholder takes the complete source of the
    // popup and link pages.
    t[kCodeView] = std::string("<!--         Put this code in your <HEAD> tags         -->\n"
                               "<!-- This is the java scirpt that refreshes your image -->\n") +
                   RefreshScript("JavaScript", " // 30 Secs") +
                   "<!-- End <HEAD> tag code -->\n"
                   "\n"
                   "<!-- Put this code wherever you want your VerEda image to appear -->\n"
                   "<img src=\"%s\" name=\"webcam\" width=\"%d\" height=\"%d\" alt=\"%s\">\n" +
                   kStartScript +
                   "<!-- End Image Code -->\n"
                   "\n"
                   "<!-- Use this code if you want to use a Pop-Up Page -->\n"
                   "\n"
                   "%s";
    // The number makes the image name "buddy1", "buddy2" and so on, which has to equal the name
    // given to the matching cell in BuildBuddiesPage.
    t[kBuddyRefreshLine] = "document.images[\"buddy%d\"].src = \"%s\"+rfsh;\n";
    t[kBuddyCell] = "<td width=\"264\"><img src=\"%s\" name=\"%s\" width=\"240\" height=\"180\">"
                    "<p align=\"center\">%s</p></td>\n";
    t[kBuddyRow] = "<tr align=\"center\">\n%s</tr>\n";
    // The refresh function is written out here instead of coming from RefreshScript, because one
    // timer run has to reload several pictures. The first placeholder inside it takes one ready
    // line per picture, and all of them use the same rfsh time value.
    t[kBuddiesPage] = head +
                      "<script language=\"Javascript\">\n"
                      "<!--\n"
                      "function refreshCam(){\n"
                      "rfsh = new Date() ; rfsh = \"?\"+rfsh.getTime()\n"
                      "%s"
                      "setTimeout(\"refreshCam()\", %d)\n"
                      "}\n"
                      "//-->\n"
                      "</script>\n"
                      "</head>\n"
                      "<body bgcolor=\"%s\" text=\"%s\">\n"
                      "<table width=\"550\" border=\"0\" cellspacing=\"0\" cellpadding=\"4\" align=\"center\">\n"
                      "<tr bgcolor=\"#660066\">\n"
                      "<td colspan=\"2\"><font color=\"#FFFFFF\"><b><font size=\"3\" face=\"Arial\">%s</font></b>"
                      "</font></td>\n"
                      "</tr>\n"
                      "%s"
                      "</table>\n" +
                      kStartScript +
                      "%s</body>\n"
                      "</html>\n";
    t[kButtonBlock] = "\n"
                      "<br><br>\n"
                      "<!-- Begin VerEda Button -->\n"
                      "<center>\n"
                      "<a href=\"https://www.brindle.example/\"><img src=\"https://www.brindle.example/images/"
                      "vereda_button.gif\" width=\"88\" height=\"31\" alt=\"Get a VerEda Too !\" border=\"0\"></a>\n"
                      "</center>\n"
                      "<!-- End VerEda Button -->\n";
    // Has to stay after the last page template and before the program texts. Values filled in
    // later do not pass through here, which is why BuildBuddiesPage converts its own literal line.
    for (auto &entry : t)
        entry.second = Crlf(entry.second);
    // Texts of the program rather than page text keep plain line breaks.
    t[kStartText] = "The Web Page Wizard can help you make pages for your Web Cam Images. You can choose how you "
                    "want the page to look.";
    t[kHtmlFolder] = "Html/";
    t[kDefaultPageName] = "webcam.html";
    t[kDefaultPopupName] = "webcam_pop.html";
    t[kLinkPageName] = "pop_link.html";
    t[kBadNameText] = "A filename cannot contain any of the following characters:\n\\, /, :, *, ?, \", <, >, |";
    t[kHtmlExtension] = ".html";
    t[kHeaderParagraph] = "<p align=\"center\">%s</p>";
    t[kPopupNote] = "\"Now your VerEda Pop-Up page (%s) can be found in the\n"
                    "\"%s\" folder on your website. You will also find a Pop-Up link\n"
                    "Page (pop_link.html) in this same folder. You can modify the Pop-Up\n"
                    "Link Page to match your websites look and feel. Be sure not to change\n"
                    "any of code or your page might not work !\"";
    return t;
}

// The bytes 0x80 to 0x9F are characters of the engine's code page that iso-8859-1 has no byte for.
bool OutsideCharset(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0;
}

std::string NumericReference(unsigned char byte)
{
    // For example, byte 0x80 is the euro sign in code page 1252, U+20AC, and becomes "&#8364;".
    return "&#" + std::to_string(static_cast<std::uint32_t>(plat::cp1252ToUnicode(byte))) + ";";
}

// Takes text with one byte per character. Quotes are replaced only for attributes, where they
// could end the value. Each input character is handled once, so the "&" of an inserted entity is
// not escaped again: "a<b" becomes "a&lt;b". Bytes from 0xA0 up pass unchanged, since the page's
// declared charset has them at the same codes.
std::string HtmlEscape(std::string_view text, bool attribute)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
        // The continue goes on with the next character of the loop, past the charset test below
        // the switch.
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += attribute ? "&quot;" : "\""; continue;
        case '\'': out += attribute ? "&#39;" : "'"; continue;
        default: break;
        }
        if (OutsideCharset(byte))
            out += NumericReference(byte);
        else
            out += ch;
    }
    return out;
}

// Typed words keep every letter whatever the page's charset: a character beyond ASCII becomes a numeric reference,
// and a byte that is no part of well-formed UTF-8 becomes U+FFFD.
std::string WordsEscape(std::string_view utf8, bool attribute)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            // ASCII goes through HtmlEscape one character at a time, so markup characters and
            // quotes follow the same rules in both kinds of text.
            out += HtmlEscape(utf8.substr(at, 1), attribute);
            ++at;
            continue;
        }
        char32_t ch = 0;
        const std::size_t length = plat::decodeUtf8(utf8, at, ch);
        if (length == 0)
            ch = 0xFFFD;
        out += "&#" + std::to_string(static_cast<std::uint32_t>(ch)) + ";";
        // A malformed byte is stepped over alone, so decoding picks up again at the very next
        // byte. The well-formed pair C3 A9 gives "&#233;" and moves two bytes on.
        at += length == 0 ? 1 : length;
    }
    return out;
}

std::string Number(std::int64_t n)
{
    return std::to_string(n);
}

} // namespace

const std::string &LoadStr(int id)
{
    // A local static is initialised once, even when several threads make the first call. The table
    // is never changed afterwards, so the returned references stay valid until the program shuts
    // down. An unknown id gives an empty text, and a page filled from it would be empty too.
    static const std::map<int, std::string> table = MakeTable();
    static const std::string empty;
    const auto it = table.find(id);
    return it == table.end() ? empty : it->second;
}

// Both %s and %d insert the next value as it stands; numbers must already be text. Inserted values
// are not scanned again, so a title containing "%d" cannot use up a later value. A placeholder
// without a value vanishes, and surplus values are ignored. "%%" gives one percent sign, and a "%"
// before any other character is copied. The values are views, so their strings have to live until
// the call returns, as temporaries in the braces do.
std::string FillTemplate(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string out;
    out.reserve(pattern.size() + 64);
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            const char kind = pattern[i + 1];
            if (kind == 's' || kind == 'd') {
                if (next != values.end())
                    out += *next++;
                ++i;
                continue;
            }
            if (kind == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string HtmlText(std::string_view text)
{
    return HtmlEscape(text, false);
}

std::string HtmlAttribute(std::string_view text)
{
    return HtmlEscape(text, true);
}

std::string WordsText(std::string_view utf8)
{
    return WordsEscape(utf8, false);
}

std::string WordsAttribute(std::string_view utf8)
{
    return WordsEscape(utf8, true);
}

// Escapes text for a quoted JavaScript string, with either kind of quote. HTML entities would not
// do here, because browsers do not decode them inside a script block.
std::string ScriptString(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
        // The backslash needs its own escape, or one in the input would combine with the character
        // after it, or with the closing quote.
        case '\\': out += "\\\\"; continue;
        case '"': out += "\\\""; continue;
        case '\'': out += "\\'"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        // "<" and ">" never reach the script block's text, so neither "</script" nor "<!--" nor "-->" can end
        // or change the block around the string.
        case '<': out += "\\x3C"; continue;
        case '>': out += "\\x3E"; continue;
        default: break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            char buf[8];
            // Two digits are always written, as \x requires: byte 7 becomes \x07.
            std::snprintf(buf, sizeof buf, "\\x%02X", byte);
            out += buf;
        } else if (OutsideCharset(byte)) {
            char buf[8];
            // Four digits are enough because the characters of code page 1252 lie below U+10000.
            // The six characters and the closing null fit the buffer.
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(plat::cp1252ToUnicode(byte)));
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string ColorToHtml(std::uint32_t color)
{
    char buf[8];
    // Red is in the lowest byte and blue in the third, the reverse of HTML's order: 0x0000FF
    // becomes "#FF0000". The top byte is ignored. The buffer holds exactly the seven characters
    // and the closing null.
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return buf;
}

namespace {

std::string ButtonBlock(const TPageContent &c)
{
    // An empty result still has to be passed on, since the button's placeholder is the last one in
    // the templates that have it.
    return c.AddButton && c.Kind != TPageKind::Popup ? LoadStr(kButtonBlock) : std::string();
}

} // namespace

std::string MakeStandardPage(const TPageContent &c)
{
    // The header text is escaped here, before it goes into its paragraph; the finished markup then
    // enters the page without a second escape, which would show the tags as text.
    const std::string header = FillTemplate(LoadStr(kHeaderParagraph), {WordsText(c.HeaderText)});
    return FillTemplate(LoadStr(kStandardPage),
                        {WordsText(c.Title), ScriptString(c.ImageAddress), Number(c.PeriodMs), ColorToHtml(c.Background),
                         ColorToHtml(c.TextColor), header, HtmlAttribute(c.ImageAddress), Number(c.Width),
                         Number(c.Height), WordsAttribute(c.ImageCaption), ButtonBlock(c)});
}

std::string MakePopupPage(const TPageContent &c)
{
    return FillTemplate(LoadStr(kPopupPage),
                        {WordsText(c.Title), ScriptString(c.ImageAddress), Number(c.PeriodMs), ColorToHtml(c.Background),
                         ColorToHtml(c.TextColor), HtmlAttribute(c.ImageAddress), Number(c.Width), Number(c.Height)});
}

std::string MakeLinkPage(const TPageContent &c)
{
    // PageName is the popup's own file name, the one MakePageFiles saves it under. The window gets
    // the picture's size, which suits a popup page without margins.
    return FillTemplate(LoadStr(kLinkPage),
                        {WordsText(c.Title), ScriptString(c.PageName), Number(c.Width), Number(c.Height)});
}

// Leaving out entries without an address before numbering keeps the buddy numbers free of gaps.
std::vector<TBuddyEntry> BuddyList(const TPageContent &c)
{
    std::vector<TBuddyEntry> out;
    for (const TBuddyEntry &b : c.Buddies)
        if (!b.ImageAddress.empty())
            out.push_back(b);
    return out;
}

std::string BuildBuddiesPage(const TPageContent &c)
{
    const std::vector<TBuddyEntry> buddies = BuddyList(c);
    // This line does not come from the table, so it needs its own line-end conversion.
    // ScriptString has already turned line breaks in the address into escapes, so only the
    // literal's own is affected.
    std::string refresh =
        Crlf(FillTemplate("document.images[\"%s\"].src = \"%s\"+rfsh;\n", {"webcam", ScriptString(c.ImageAddress)}));
    std::vector<std::string> cells{
        FillTemplate(LoadStr(kBuddyCell), {HtmlAttribute(c.ImageAddress), "webcam", WordsText(c.OwnName)})};
    for (std::size_t i = 0; i < buddies.size(); ++i) {
        // Numbers start at 1, and the same n goes into the refresh line and the cell's image name,
        // so the script finds each picture.
        const std::string n = Number(static_cast<std::int64_t>(i + 1));
        refresh += FillTemplate(LoadStr(kBuddyRefreshLine), {n, ScriptString(buddies[i].ImageAddress)});
        cells.push_back(FillTemplate(LoadStr(kBuddyCell),
                                     {HtmlAttribute(buddies[i].ImageAddress), "buddy" + n, WordsText(buddies[i].Name)}));
    }
    // Two cells a row: the own picture with buddy 1, then 2 and 3, 4 and 5, 6 and 7; an odd one stands alone.
    std::string rows;
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        // Two buddies make three cells, so the second row holds one cell; the bounds test keeps
        // the last odd cell from reading past the end.
        const std::string pair = cells[i] + (i + 1 < cells.size() ? cells[i + 1] : std::string());
        rows += FillTemplate(LoadStr(kBuddyRow), {pair});
    }
    return FillTemplate(LoadStr(kBuddiesPage),
                        {WordsText(c.Title), refresh, Number(c.PeriodMs), ColorToHtml(c.Background),
                         ColorToHtml(c.TextColor), WordsText(c.HeaderText), rows, ButtonBlock(c)});
}

std::string MakeCodeView(const TPageContent &c)
{
    // Written as CR LF because this text joins pages that are already converted.
    const std::string gap = "\r\n\r\n";
    const std::string popup = MakePopupPage(c) + gap + "<!-- End Pop-Up Page Code -->" + gap +
                              "<!-- Use this code for the Link Page to the Popup page -->" + gap + MakeLinkPage(c) +
                              gap + "<!-- End Link Page to the Popup page Code -->";
    // The popup text goes in last and unescaped, since it is page source to be copied. Percent
    // signs inside it are left alone, because FillTemplate does not scan inserted values.
    return FillTemplate(LoadStr(kCodeView),
                        {ScriptString(c.ImageAddress), Number(c.PeriodMs), HtmlAttribute(c.ImageAddress),
                         Number(c.Width), Number(c.Height), WordsAttribute(c.ImageCaption), popup});
}

std::string DefaultPageName(TPageKind kind)
{
    return LoadStr(kind == TPageKind::Popup ? kDefaultPopupName : kDefaultPageName);
}

bool HasBadNameCharacter(std::string_view name)
{
    return name.find_first_of("\\/:*?\"<>|") != std::string_view::npos;
}

std::string CheckedPageName(std::string_view name, TPageKind kind)
{
    std::string out = name.empty() ? LoadStr(kDefaultPageName) : std::string(name);
    // The replacement comes before the extension test, so whichever name is kept passes through
    // it. "cam" becomes "cam.html", while "a/b" for a popup becomes "webcam_pop.html".
    if (HasBadNameCharacter(out))
        out = DefaultPageName(kind);
    if (out.find(LoadStr(kHtmlExtension)) == std::string::npos)
        out += LoadStr(kHtmlExtension);
    return out;
}

std::vector<TPageFile> MakePageFiles(const TPageContent &c)
{
    switch (c.Kind) {
    case TPageKind::Standard: return {{c.PageName, MakeStandardPage(c)}};
    // The link page opens the popup by its bare file name, so both files have to end up in the
    // same folder.
    case TPageKind::Popup: return {{c.PageName, MakePopupPage(c)}, {LoadStr(kLinkPageName), MakeLinkPage(c)}};
    case TPageKind::Buddies: return {{c.PageName, BuildBuddiesPage(c)}};
    }
    // Reached only for a value outside the cases above; the caller then gets no files.
    return {};
}

std::string HtmlFolder()
{
    // The folder text ends with a slash, which SavePageFiles relies on when it appends a file
    // name.
    return cam::ProgramFolder() + LoadStr(kHtmlFolder);
}

// The folder must end with a separator, because names are appended directly. Files are written in
// list order and the first failure stops the run, so pages saved before it remain although the
// result is false. An empty list still creates the folder and succeeds.
bool SavePageFiles(const std::string &folder, const std::vector<TPageFile> &files)
{
    std::error_code ec;
    // The outcome is not read here: the call also returns false when the folder already exists, so
    // the directory test below decides.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec))
        return false;
    for (const TPageFile &file : files) {
        // The name is checked again here: whatever the field held, a page never lands outside the folder.
        if (file.Name.empty() || HasBadNameCharacter(file.Name) || file.Name == "." || file.Name == "..")
            return false;
        try {
            plat::ReplacingFile out(folder + file.Name);
            out.stream().writeBytes(file.Bytes);
            // The commit comes after all bytes are written; an exception while opening or writing
            // skips it and is reported as false.
            out.commit();
        } catch (const std::exception &) {
            return false;
        }
    }
    return true;
}

} // namespace tessel
