// What only the writer reads from and writes into a page's text: the title taken from it, the navigation line,
// and the pages its auto-import links stand for.
#include "uVekogge.h"

#include "EngineServices.h"

#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "platform/Win1252.h"
#include "VekObjects.h"
#include "uVektestoText.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

#include <algorithm>

namespace {

using vektext::emptyPageText;
using vektext::forEachObjectTag;
using vektext::ObjectTag;
using vektext::referenceFields;
using vektext::textEnd;
using vektext::textReadable;
using vektext::writeId;

// The title is taken from this many characters of text at most.
constexpr std::size_t kTitleCollect = 35;
constexpr std::size_t kShortParagraph = 5;
const char *const kContinued = "(...continue)";

void trimLeftBlanks(std::string &s)
{
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= 32)
        ++i;
    s.erase(0, i);
}

// The title the first words of a page text give (empty when they give none).
std::string titleOfText(const std::string &t)
{
    const std::size_t end = textEnd(t);
    std::string s;
    std::size_t p = 0;
    while (p < end && s.size() <= kTitleCollect) {
        const char c = t[p];
        if (c != '<') {
            // Control characters (run tags blanked out by a commit) are no text.
            if (static_cast<unsigned char>(c) >= 32)
                s += c;
            ++p;
            continue;
        }
        trimLeftBlanks(s);
        if (p + 1 < end && t[p + 1] == 'Z') {
            if (s.size() > kShortParagraph) {
                if (s != kContinued)
                    break;
                s.clear();
            } else if (!s.empty() && s.back() != ' ') {
                s += ' ';
            }
        }
        const std::size_t gt = t.find('>', p);
        if (gt == std::string::npos || gt >= end)
            break;
        p = gt + 1;
    }
    trimLeftBlanks(s);
    if (const std::size_t blanks = s.find("   "); blanks != std::string::npos && blanks > 1)
        s.resize(blanks);
    return SanitizeTitle(EntitiesToPlainText(s)).substr(0, rec::page::TitleLen);
}

bool isAutoImport(const TVekoggetto &o)
{
    return o.Kind == speclink && o.Subtype() == rec::speclink::AutoImport;
}

} // namespace

// ---- titles and the navigation line

void TVekoggettoEditor::TitleFromText()
{
    if (o_.Kind != testoHtml)
        return;
    // The first words of a page under a password are as secret as the rest: its title stays neutral.
    if (IsProtectedPage(o_)) {
        HideTakenTitle();
        return;
    }
    if (!o_.PrimaryMemory() || !textReadable(o_))
        return;
    if (o_.Record.str(rec::page::Title, rec::page::TitleLen).rfind("Untitled", 0) != 0)
        return;
    const std::string s = titleOfText(o_.primary_->data());
    if (s.empty())
        return;
    o_.Record.setStr(rec::page::Title, rec::page::TitleLen, s);
    vek::PageEdit(o_).MarkTitle(vek::TitleGiver::Program);
}

void TVekoggettoEditor::TitleTyped()
{
    if (o_.Kind == testoHtml)
        vek::PageEdit(o_).MarkTitle(vek::TitleGiver::Author);
}

bool TVekoggettoEditor::TitleTakenFromText() const
{
    if (o_.Kind != testoHtml)
        return false;
    const vek::Page r(o_);
    if (const vek::TitleGiver giver = r.TitleGivenBy(); giver != vek::TitleGiver::Unknown)
        return giver == vek::TitleGiver::Program;
    const std::string title = r.Title();
    // A title nothing says the source of (a book of an older program, or one renamed by it): taken when the text's
    // first words give it now.
    if (o_.TextPending() || !textReadable(o_) || !o_.PrimaryMemory())
        return false;
    return !title.empty() && titleOfText(o_.primary_->data()) == title;
}

void TVekoggettoEditor::HideTakenTitle()
{
    if (!IsProtectedPage(o_) || !TitleTakenFromText())
        return;
    const vek::PageEdit r(o_);
    // The stored field keeps the bytes past a shorter title's end: they go first.
    r.SetTitle(std::string(rec::page::TitleLen, '\0'));
    r.SetTitle("Untitled " + std::to_string(NextUntitledNumber()));
    r.MarkTitle(vek::TitleGiver::Unknown);
}

void TVekoggettoEditor::AppendNavigationLine(std::int32_t contents)
{
    if (o_.Kind != testoHtml || !o_.PrimaryMemory() || o_.Number <= 0 || !o_.DecodifIfNeeded())
        return;
    const auto six = [](std::int64_t n) { return IntToLowHex(static_cast<std::uint32_t>(n), 6); };
    std::string &t = o_.primary_->data();
    t.resize(textEnd(t));
    t += "<Z S0 ><$00" + six(std::int64_t{o_.Number} - 1) + ">&lt;&lt;<%> " + "<$00" +
         six(std::int64_t{o_.Number} + 1) + ">&gt;&gt;<%> " + "<$00" + six(contents) + ">(" + "Contents" + ")<%>" +
         "<Z S0 >";
    t += '\0';
}

// ---- import names and auto import

TVekoggetto *TVekoggettoEditor::AutoImportTarget()
{
    if (!isAutoImport(o_) || !o_.Set)
        return &o_;
    std::string name = o_.PrimaryBytes();
    name.resize(textEnd(name));
    // An empty name would match every page imported without one.
    if (name.empty())
        return &o_;
    TVekoggetto *page = TVeksetEditor(*o_.Set).PageByImportName(name);
    return page ? page : &o_;
}

void TVekoggettoEditor::ResolvePageReferences()
{
    if (o_.Kind != testoHtml || !o_.PrimaryMemory() || !o_.Set || !o_.DecodifIfNeeded())
        return;
    std::string &t = o_.primary_->data();
    if (t.empty()) {
        t = emptyPageText();
        return;
    }
    forEachObjectTag(t, [&](std::size_t, const ObjectTag &tag) {
        const unsigned k = KindOfId(tag.id);
        if (!FactsOfKind(k).pageElement)
            return;
        TVekoggetto *o = o_.Set->Objects().ObjectById(tag.id);
        if (!o)
            return;
        if (isAutoImport(*o)) {
            if (TVekoggetto *target = TVekoggettoEditor(*o).AutoImportTarget(); target != o)
                writeId(t, tag.digits, target->Id());
            return;
        }
        for (const std::size_t ofs : referenceFields(*o, false)) {
            const ObjectId v = o->Record.i32(ofs);
            if (v < 0)
                continue;
            TVekoggetto *named = o_.Set->Objects().ObjectById(v);
            if (!named)
                o->Record.setI32(ofs, NoObject);
            else if (isAutoImport(*named))
                if (TVekoggetto *target = TVekoggettoEditor(*named).AutoImportTarget(); target != named)
                    o->Record.setI32(ofs, target->Id());
        }
    });
}

void TVeksetEditor::ResolveAutoImports()
{
    for (int i = 0; i < s_.Objects().SlotCount(testoHtml); ++i)
        if (TVekoggetto *page = s_.Objects().GetObject(testoHtml, i); page && !page->IsFree())
            TVekoggettoEditor(*page).ResolvePageReferences();
}

void InstallDocumentWriter(EngineServices &engine)
{
    engine.PageCommitted = [](TVekoggetto &page) { TVekoggettoEditor(page).TitleFromText(); };
}
