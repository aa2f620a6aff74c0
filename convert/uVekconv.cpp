#include "uVekconv.h"

#include "document/ObjectControls.h"
#include "document/VekObjects.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "document/uVekundo.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "platform/CodePages.h"

#include <QCoreApplication>

#include <algorithm>

bool IsUtf8WithHighChars(std::string_view b)
{
    bool high = false;
    for (std::size_t i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int n = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        if (n < 0 || i + static_cast<std::size_t>(n) >= b.size())
            return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(b[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        high = true;
        i += static_cast<std::size_t>(n) + 1;
    }
    return high;
}

QString ImportedText(std::string_view bytes, int codePage)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    else if (!IsUtf8WithHighChars(bytes))
        return plat::toQString(bytes, codePage);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

TVekconv::TVekconv(QObject *owner) : QObject(owner)
{
    // Exports go to the temporary folder unless the caller names a place.
    ExportPath = GetTempFolder();
    if (!ExportPath.empty() && ExportPath.back() == '/')
        ExportPath.pop_back();
    ExportFileName = ExportPath + "/temp";
}

TVekconv::~TVekconv() = default;

TVektesto *TVekconv::NewImportPage()
{
    if (!LinkedVekset)
        return nullptr;
    std::unique_ptr<TVekoggetto> page = LinkedVekset->Objects().NewObject(testoHtml);
    page->Clear();
    page->InitNew();
    const vek::PageEdit edit(*page);
    edit.SetBackColor(static_cast<TColor>(ImportPageColor));
    edit.SetBackPicture(ImportBackground ? static_cast<std::int32_t>(ImportBackground->Number) : -1);
    const std::int64_t slot = LinkedVekset->Objects().SlotCount(testoHtml) == 0 ? 0 : -1;
    return static_cast<TVektesto *>(LinkedVekset->Objects().Register(std::move(page), slot));
}

void TVekconv::ForgetLacking()
{
    LackingLetters.clear();
    LackingCount = 0;
    RenamedStyles.clear();
    StyleNameLetters.clear();
    mayChooseCodePage_ = LinkedVekset && LinkedVekset->VekFileName().empty() && !LinkedVekset->Modified &&
                         LinkedVekset->GetCharSet().empty();
}

char TVekconv::BookChar(char32_t ch)
{
    const int byte = plat::unicodeToCodePage(ch, CodePageOf(LinkedVekset));
    if (byte >= 0)
        return static_cast<char>(byte);
    const QString letter = QString::fromUcs4(&ch, 1);
    if (!LackingLetters.contains(letter))
        LackingLetters += letter;
    ++LackingCount;
    return '?';
}

std::string TVekconv::BookText(const QString &text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t ch : text.toUcs4())
        out += BookChar(ch);
    return out;
}

bool TVekconv::AdoptCodePageFor(const QString &text)
{
    if (!mayChooseCodePage_ || !LinkedVekset)
        return false;
    const bool beyondAscii = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; });
    if (!beyondAscii)
        return false; // plain ASCII reads the same in every code page: the next text may still choose
    mayChooseCodePage_ = false;
    // Where no code page holds every letter, the one keeping the most: the report names the rest.
    const int keeping = plat::codePageKeepingMost(text);
    if (keeping == plat::kWesternCodePage)
        return false;
    LinkedVekset->SetCharSet(plat::codePageCharsetName(keeping));
    // Pages written in a named character set keep their letters in an export (as opening such a book does).
    Switches().KeepHighChars = true;
    return true;
}

namespace {

// Each letter of Letters that Into lacks, appended once.
void addLetters(QString &into, const QString &letters)
{
    for (const char32_t ch : letters.toUcs4())
        if (const QString letter = QString::fromUcs4(&ch, 1); !into.contains(letter))
            into += letter;
}

} // namespace

void TVekconv::NoteRenamedStyle(const QString &read, const QString &lacking, const QString &kept)
{
    RenamedStyles.push_back({read, kept});
    addLetters(StyleNameLetters, lacking);
}

std::string TVekconv::LackingReport() const
{
    QString letters = LackingLetters;
    addLetters(letters, StyleNameLetters);
    if (letters.isEmpty())
        return {};
    std::string outcome;
    if (!LackingLetters.isEmpty()) {
        const std::string times =
            LackingCount == 1 ? "1 letter was" : std::to_string(LackingCount) + " letters were";
        outcome = "The import left them out: " + times + " written as \"?\".";
    }
    if (!RenamedStyles.empty()) {
        // A style sheet may hold thousands of entries: the first few name the rest.
        constexpr std::size_t kNamed = 5;
        const std::size_t n = RenamedStyles.size();
        std::string names;
        for (std::size_t i = 0; i < std::min(n, kNamed); ++i)
            names += (i ? ", \"" : "\"") + RenamedStyles[i].Read.toStdString() + "\" as \"" +
                     RenamedStyles[i].Kept.toStdString() + "\"";
        if (n > kNamed)
            names += " and " + std::to_string(n - kNamed) + " more";
        outcome += std::string(outcome.empty() ? "" : " ") +
                   (n == 1 ? "1 style named with them was kept under a name it holds"
                           : std::to_string(n) + " styles named with them were kept under names it holds") +
                   ", \"_\" for each letter left out: " + names + ".";
    }
    return LettersRefusal(CodePageOf(LinkedVekset), "This hypertext", letters, outcome);
}

TVekoggetto *TVekconv::ResolveId(std::int32_t id) const
{
    // Identifiers of the control registry (0xFF in the high byte) are negative as numbers: only "none" is out.
    if (id == NoObject)
        return nullptr;
    const unsigned kind = KindOfId(id);
    if (kind == LocalIdKind)
        return CurrentPage ? CurrentPage->ObjectById(id) : nullptr;
    if (kind == 0xFF)
        return BoundObjectAt(ControlIndexList, static_cast<int>(NumberOfId(id)));
    return LinkedVekset ? LinkedVekset->Objects().ObjectById(id) : nullptr;
}

std::string TVekconv::LocalExportFileName() const
{
    std::string name = ExportFileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

bool TVekconv::MayWrite(TVekoggetto &object) const
{
    if (!IsProtectedPage(object))
        return true;
    return MayWriteProtected && MayWriteProtected(object) &&
           !IsEncodedProtection(vek::Page(object).Protection());
}

TProtectedExport::TProtectedExport(std::vector<TVekconv *> converters) : converters_(std::move(converters))
{
    for (TVekconv *c : converters_)
        if (c)
            c->MayWriteProtected = [this](TVekoggetto &page) { return output_.MayWrite(page); };
}

TProtectedExport::~TProtectedExport()
{
    for (TVekconv *c : converters_)
        if (c)
            c->MayWriteProtected = nullptr;
}

void TVekconv::Progress(int pag, int tot, int phase)
{
    if (OnExpProgress)
        OnExpProgress(this, pag, tot, phase);
    // Repaints only, the user's input waiting until the conversion is over; and no more often than the eye follows
    // (an event loop turn for every page took a fifth of a long export's time).
    const auto now = std::chrono::steady_clock::now();
    if (now - repainted_ < std::chrono::milliseconds(40))
        return;
    repainted_ = now;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
