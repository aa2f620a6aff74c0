/*
 * Checks text held as Windows-1252 bytes against a hunspell dictionary, with further checks for
 * repetition, capitals, spacing and numerals. Verify walks the text from an offset, cuts out a
 * word at a time and hands it to checkWord, which tries the change lists first and then the other
 * checks, looking words up through known. Words reach hunspell through toDic and suggestions
 * return through fromDic, while the session's lists and the user's words stay in Windows-1252. The
 * constructor settles the dictionary's encoding before the first look-up, because both conversions
 * depend on it.
 */
#include "foundation/HunspellEngine.h"

#include "platform/FileIdentity.h"
#include "platform/Win1252.h"

#include <hunspell/hunspell.hxx>

#include <QList>
#include <QString>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace {

// Letters by their Windows-1252 code: those listed below 0xC0 lie scattered among signs, and from
// 0xC0 up all are letters except 0xD7 and 0xF7, the multiplication and division signs.
bool isLetter(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    switch (c) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA: return true;
    default: return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}
bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
bool isWordChar(unsigned char c)
{
    return isLetter(c) || isDigit(c);
}
// 0x92 is the curly apostrophe of Windows-1252, so a word stays whole whichever form was typed.
bool isApostrophe(unsigned char c)
{
    return c == '\'' || c == 0x92;
}
// 0xA0 is the no-break space. It counts as blank here, but Verify measures runs of extra spaces in
// plain ' ' alone.
bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == 0xA0;
}
bool isLineBreak(unsigned char c)
{
    return c == '\r' || c == '\n' || c == 11;
}
bool isSentenceEnd(unsigned char c)
{
    return c == '.' || c == '!' || c == '?';
}
// A letter that upperChar leaves as it is does not count as lower case. One that neither case
// function changes is neither lower nor upper, and allCaps passes over it.
bool isLower(unsigned char c)
{
    return isLetter(c) && plat::upperChar(c) != c;
}
bool isUpper(unsigned char c)
{
    return isLetter(c) && plat::lowerChar(c) != c;
}

// The end of the word that starts at `pos`: word characters, with apostrophes only between them.
std::size_t wordEnd(std::string_view text, std::size_t pos)
{
    std::size_t end = pos;
    while (end < text.size()) {
        const auto c = static_cast<unsigned char>(text[end]);
        // An apostrophe is taken together with the word character that must follow it: "don't" is
        // one word of 5 characters, while "dogs'" ends at 4, before its apostrophe.
        if (isWordChar(c))
            ++end;
        else if (isApostrophe(c) && end + 1 < text.size() && isWordChar(static_cast<unsigned char>(text[end + 1])))
            end += 2;
        else
            break;
    }
    return end;
}

// The start of the word that ends at `end` (exclusive).
std::size_t wordStart(std::string_view text, std::size_t end)
{
    std::size_t start = end;
    while (start > 0) {
        const auto c = static_cast<unsigned char>(text[start - 1]);
        // An apostrophe is passed alone here, since the next turn takes the word character before
        // it. The test start < end leaves out an apostrophe that stands last.
        if (isWordChar(c))
            --start;
        else if (isApostrophe(c) && start >= 2 && start < end &&
                 isWordChar(static_cast<unsigned char>(text[start - 2])))
            --start;
        else
            break;
    }
    return start;
}

bool allDigits(std::string_view w)
{
    return std::all_of(w.begin(), w.end(), [](char c) { return isDigit(static_cast<unsigned char>(c)); });
}
bool hasDigit(std::string_view w)
{
    return std::any_of(w.begin(), w.end(), [](char c) { return isDigit(static_cast<unsigned char>(c)); });
}
bool hasLetter(std::string_view w)
{
    return std::any_of(w.begin(), w.end(), [](char c) { return isLetter(static_cast<unsigned char>(c)); });
}
// Digits and apostrophes do not count against a word, so "B2B" passes. A single capital such as
// "I" does not, and neither does a word without a capital.
bool allCaps(std::string_view w)
{
    bool upper = false;
    for (char ch : w) {
        const auto c = static_cast<unsigned char>(ch);
        if (isLower(c))
            return false;
        upper = upper || isUpper(c);
    }
    return upper && w.size() > 1;
}

// A Roman numeral in capitals, I to MMMMCMXCIX, written the usual subtractive way.
bool isRomanNumeral(std::string_view w)
{
    if (w.empty())
        return false;
    // The position shared by run and place. Both only move it forward, so the word is a numeral
    // exactly when the places, taken from thousands to ones, use up every letter.
    std::size_t i = 0;
    auto run = [&](char c, int most) {
        int n = 0;
        while (i < w.size() && w[i] == c && n < most)
            ++i, ++n;
    };
    // Each decimal place: 9 (two letters), 4 (two letters) or an optional five and up to three ones.
    auto place = [&](char one, char five, char ten) {
        if (i + 1 < w.size() && w[i] == one && (w[i + 1] == ten || w[i + 1] == five)) {
            i += 2;
            return;
        }
        if (i < w.size() && w[i] == five)
            ++i;
        run(one, 3);
    };
    run('M', 4);
    place('C', 'D', 'M');
    place('X', 'L', 'C');
    place('I', 'V', 'X');
    // "XIV": the tens take X, the ones take the pair IV, and i is 3, the whole length. "IIII"
    // stops after three ones at i = 3 of 4 and is refused.
    return i == w.size();
}

// The character sets a dictionary may use; readEncoding refuses others, so toDic and fromDic need
// to handle just these two.
enum class DicEncoding { Utf8, Latin1 };

class HunspellEngine : public TSpellEngine {
public:
    explicit HunspellEngine(const TSpellEngineSetup &setup);

    void SetOptions(TSpellOptions options) override;
    TSpellVerifyResult Verify(std::string_view text, std::size_t from, bool startsSentence) override;
    std::vector<std::string> Suggest(std::string_view word) override;
    void AddChange(std::string_view word, std::string_view replacement, bool always) override;
    void IgnoreAlways(std::string_view word) override;
    void AddToUserDictionary(std::string_view word) override;

private:
    bool has(TSpellOption o) const { return (options_ & SpellOptionBit(o)) != 0; }
    // The word in the dictionary's encoding, or nothing when it has characters the dictionary cannot hold.
    std::optional<std::string> toDic(std::string_view word) const;
    std::optional<std::string> fromDic(const std::string &word) const;
    bool known(std::string_view word);
    // The status of one word, SpellNoErrors when it passes.
    TSpellVerifyResult checkWord(std::string_view word, bool sentenceStart, std::string_view previous);
    void syncUserWordsWithSuggestions(bool add);

    std::unique_ptr<Hunspell> dic_;
    // Read from the affix file before dic_ is made, and not changed afterwards.
    DicEncoding encoding_ = DicEncoding::Latin1;
    std::string userFile_;
    TSpellOptions options_ = DefaultSpellOptions;
    std::unordered_set<std::string> ignored_; // ignore-always, this session
    std::set<std::string> userWords_;         // the user dictionary
    // Keyed by the word exactly as written, case included. checkWord looks in changeAlways_ first,
    // so it wins when a word is in both.
    std::unordered_map<std::string, std::string> changeAlways_, changeOnce_;
    // Whether dic_ holds the user's words now. It must change together with dic_, or
    // syncUserWordsWithSuggestions would skip needed work or repeat it.
    bool userWordsInDic_ = false;
};

// The largest dictionary files the speller reads: the largest languages' affix files are a few megabytes, and the
// user's own list of words is far shorter.
constexpr std::size_t kMaxAffixBytes = std::size_t(64) << 20;
constexpr std::size_t kMaxUserWordsBytes = std::size_t(16) << 20;

// The text of a dictionary file, within its bound; TSpellEngineFailure with Code saying why it is not read.
std::string dictionaryText(const std::string &file, std::size_t limit, int code)
{
    std::string why;
    std::optional<std::string> text = plat::readFileWithin(file, limit, why);
    if (!text)
        throw TSpellEngineFailure(code, "cannot read " + file + ": it " + why);
    return std::move(*text);
}

// Takes the first SET line and ignores whatever follows it. "SET UTF-8" gives the name "UTF-8"
// once white space is stripped, which also removes the '\r' of a file with DOS line ends. A longer
// keyword that merely begins with SET is passed over.
DicEncoding readEncoding(const std::string &affFile)
{
    std::istringstream in(dictionaryText(affFile, kMaxAffixBytes, SpellErrMainDictionary));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("SET", 0) != 0 || (line.size() > 3 && !isBlank(static_cast<unsigned char>(line[3]))))
            continue;
        std::string name = line.substr(3);
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                   name.end());
        name = plat::upperAscii(name);
        if (name == "UTF-8")
            return DicEncoding::Utf8;
        if (name == "ISO8859-1" || name == "ISO-8859-1")
            return DicEncoding::Latin1;
        throw TSpellEngineFailure(SpellErrEncoding, "dictionary character set " + name + " is not supported");
    }
    return DicEncoding::Latin1; // hunspell's own default
}

// A regular file the user may read: the spelling library opens the dictionary itself, and would wait for good on
// a pipe put in its place.
bool readable(const std::string &file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), R_OK) == 0;
}

HunspellEngine::HunspellEngine(const TSpellEngineSetup &setup) : userFile_(setup.UserDictionary)
{
    std::string aff = setup.MainDictionary;
    // Looking for a dot or a slash, whichever comes last, keeps a dot in a directory name from
    // being taken for the extension: "en_US.dic" gives "en_US.aff", and "dict.d/en" gives
    // "dict.d/en.aff".
    const auto dot = aff.find_last_of("./");
    if (dot != std::string::npos && aff[dot] == '.')
        aff.erase(dot);
    aff += ".aff";
    if (!readable(setup.MainDictionary) || !readable(aff))
        throw TSpellEngineFailure(SpellErrMainDictionary, "cannot read " + setup.MainDictionary);
    encoding_ = readEncoding(aff);
    dic_ = std::make_unique<Hunspell>(aff.c_str(), setup.MainDictionary.c_str());

    if (!userFile_.empty()) {
        // Only a regular file is opened to be added to: opening a pipe would wait for its reader.
        if (struct stat st{}; ::stat(userFile_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            throw TSpellEngineFailure(SpellErrUserDictionary, "cannot open " + userFile_ + ": it is not a file");
        {
            std::ofstream create(userFile_, std::ios::app); // created when missing, never truncated
            if (!create)
                throw TSpellEngineFailure(SpellErrUserDictionary, "cannot open " + userFile_);
        }
        // The file exists by now, since the block above created it if need be and closed it again,
        // so a new user dictionary simply reads as empty. Its lines are UTF-8 and are turned into
        // Windows-1252 to be compared with the words of the text.
        std::istringstream in(dictionaryText(userFile_, kMaxUserWordsBytes, SpellErrUserDictionary));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                userWords_.insert(plat::utf8ToCp1252(line, '?'));
        }
    }
    syncUserWordsWithSuggestions(has(spoSuggestFromUserDict));
}

std::optional<std::string> HunspellEngine::toDic(std::string_view word) const
{
    // Plain ASCII, most words, reads the same in both encodings.
    if (std::all_of(word.begin(), word.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return std::string(word);
    if (encoding_ == DicEncoding::Utf8)
        return plat::cp1252ToUtf8(word);
    // Windows-1252 has characters beyond Latin-1, mostly in 0x80 to 0x9F. The euro sign, 0x80,
    // becomes U+20AC, which is above 0xFF, so a word containing it cannot be asked of a Latin-1
    // dictionary.
    std::string out;
    out.reserve(word.size());
    for (char ch : word) {
        const char32_t u = plat::cp1252ToUnicode(static_cast<unsigned char>(ch));
        if (u > 0xFF)
            return std::nullopt;
        out.push_back(static_cast<char>(u));
    }
    return out;
}

// The way back for suggestions. One character with no place in Windows-1252 drops the whole word,
// because a word with a letter missing would be a wrong suggestion.
std::optional<std::string> HunspellEngine::fromDic(const std::string &word) const
{
    std::string out;
    if (encoding_ == DicEncoding::Utf8) {
        const QString s = QString::fromUtf8(word.data(), qsizetype(word.size()));
        for (char32_t u : s.toUcs4()) {
            const int b = plat::unicodeToCp1252(u);
            if (b < 0)
                return std::nullopt;
            out.push_back(static_cast<char>(b));
        }
        return out;
    }
    for (char ch : word) {
        const int b = plat::unicodeToCp1252(static_cast<unsigned char>(ch));
        if (b < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(b));
    }
    return out;
}

// Puts the user's words into hunspell or takes them out, so that its suggestions can include them.
// Nothing happens when the state is already as asked, so it may be called on every change of
// options. Checking does not depend on it, as known looks in userWords_ itself.
void HunspellEngine::syncUserWordsWithSuggestions(bool add)
{
    if (add == userWordsInDic_)
        return;
    for (const std::string &w : userWords_)
        if (auto d = toDic(w))
            add ? dic_->add(*d) : dic_->remove(*d);
    userWordsInDic_ = add;
}

void HunspellEngine::SetOptions(TSpellOptions options)
{
    options_ = options;
    syncUserWordsWithSuggestions(has(spoSuggestFromUserDict));
}

bool HunspellEngine::known(std::string_view word)
{
    // These lists are searched before any conversion, so an ignored word or a user's word passes
    // even when the dictionary's encoding cannot hold it. The match is exact, case included.
    if (!ignored_.empty() || !userWords_.empty()) {
        const std::string w(word);
        if (ignored_.count(w) || userWords_.count(w))
            return true;
    }
    // A word that cannot be converted counts as unknown.
    const auto d = toDic(word);
    return d && dic_->spell(*d);
}

// The first check that objects decides the status, so the order sets the priority: a requested
// change comes before any error. `word` must not be empty, since its first character is read;
// Verify calls this only at a word character. The offset and length are left for Verify to fill
// in.
TSpellVerifyResult HunspellEngine::checkWord(std::string_view word, bool sentenceStart, std::string_view previous)
{
    TSpellVerifyResult r;
    // The session's lists are empty in most runs: a word is made a string only to look in a list that has words.
    if (!changeAlways_.empty())
        if (auto it = changeAlways_.find(std::string(word)); it != changeAlways_.end()) {
            r.Status = SpellReturningChangeAlways;
            r.Replacement = it->second;
            return r;
        }
    if (!changeOnce_.empty())
        if (auto it = changeOnce_.find(std::string(word)); it != changeOnce_.end()) {
            r.Status = SpellReturningChangeOnce;
            r.Replacement = it->second;
            return r;
        }
    // The word must have a letter, so a repeated number such as "10 10" is no repetition.
    if (has(spoFindRepeatWord) && !previous.empty() && plat::sameText(previous, word) && hasLetter(word)) {
        r.Status = SpellRepeatWord;
        return r;
    }
    // Catches words like "3rd"; "42" has no letter and goes on.
    if (has(spoFindInitialNumerals) && isDigit(static_cast<unsigned char>(word[0])) && hasLetter(word)) {
        r.Status = SpellInitialNumeral;
        return r;
    }
    // Plain numbers are never looked up, whatever the options say; the other exemptions each need
    // their option. A word exempted here still reaches the sentence capital check below.
    const bool skipLookUp = allDigits(word) || (has(spoIgnoreMixedDigits) && hasDigit(word)) ||
                            (has(spoIgnoreAllCaps) && allCaps(word)) ||
                            (has(spoIgnoreRomanNumerals) && isRomanNumeral(word));
    if (!skipLookUp && !known(word)) {
        // A word the dictionary knows only with a capital (a name) is a capitalisation error.
        std::string capital(word);
        capital[0] = static_cast<char>(plat::upperChar(static_cast<unsigned char>(capital[0])));
        // For "london", the dictionary refuses the word but knows "London", so the error is one of
        // capitals. A word that already starts with a capital gives the same string and is not
        // looked up again.
        r.Status = capital != word && known(capital) ? SpellErrorCapitalization : SpellUnknownInputWord;
        return r;
    }
    if (has(spoFindUncappedSentences) && sentenceStart && isLower(static_cast<unsigned char>(word[0])))
        r.Status = SpellNoSentenceStartCap;
    return r;
}

// Returns the first error at or after `from`, with its offset counted from the start of `text`, or
// a default result when there is none. The text before `from` is read only for context, so a check
// can resume in the middle of a paragraph. `startsSentence` matters only when nothing but blanks
// and line breaks stand before `from`.
TSpellVerifyResult HunspellEngine::Verify(std::string_view text, std::size_t from, bool startsSentence)
{
    from = std::min(from, text.size());
    // What stands before `from`: the word a repetition is measured against, and whether a sentence starts.
    std::string_view previous;
    {
        std::size_t p = from;
        // Only blanks are skipped, not line breaks or punctuation, so a repetition does not reach
        // across either; the loop below keeps to the same rule.
        while (p > 0 && isBlank(static_cast<unsigned char>(text[p - 1])))
            --p;
        if (p > 0 && isWordChar(static_cast<unsigned char>(text[p - 1])))
            previous = text.substr(wordStart(text, p), p - wordStart(text, p));
    }
    bool sentenceStart = startsSentence && from == 0;
    {
        std::size_t p = from;
        // Line breaks are skipped here as well as blanks, so a sentence ended on one line makes
        // the first word of the next line a sentence start.
        while (p > 0 && (isBlank(static_cast<unsigned char>(text[p - 1])) ||
                         isLineBreak(static_cast<unsigned char>(text[p - 1]))))
            --p;
        if (p == 0)
            sentenceStart = startsSentence;
        else
            sentenceStart = isSentenceEnd(static_cast<unsigned char>(text[p - 1]));
    }

    std::size_t pos = from;
    while (pos < text.size()) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c == ' ') {
            std::size_t end = pos;
            while (end < text.size() && text[end] == ' ')
                ++end;
            // Only a run between two visible characters counts, so indents, trailing spaces and
            // spaces beside a tab pass. The reported length takes in the character after the run:
            // "one  two" gives offset 3 and length 3, two spaces and the "t".
            const bool between = pos > 0 && !isBlank(static_cast<unsigned char>(text[pos - 1])) &&
                                 !isLineBreak(static_cast<unsigned char>(text[pos - 1])) && end < text.size() &&
                                 !isBlank(static_cast<unsigned char>(text[end])) &&
                                 !isLineBreak(static_cast<unsigned char>(text[end]));
            if (has(spoFindExtraSpaces) && between && end - pos >= 2)
                return {SpellExtraSpaces, pos, end - pos + 1, {}};
            // Going on from here leaves `previous` and `sentenceStart` as they were, so both carry
            // over the spaces to the next word.
            pos = end;
            continue;
        }
        if (isWordChar(c)) {
            const std::size_t end = wordEnd(text, pos);
            const std::string_view word = text.substr(pos, end - pos);
            TSpellVerifyResult r = checkWord(word, sentenceStart, previous);
            if (r.Status != SpellNoErrors) {
                r.ErrorOffset = pos;
                r.ErrorLength = end - pos;
                return r;
            }
            previous = word;
            sentenceStart = false;
            pos = end;
            continue;
        }
        // The mark needs a letter before it, so "3,5" passes, and a character after it. "one,two"
        // is reported at offset 3 with length 2, the comma and the "t".
        if (has(spoFindMissingSpaces) && (c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '.') &&
            pos > 0 && pos + 1 < text.size() && isLetter(static_cast<unsigned char>(text[pos - 1]))) {
            const auto next = static_cast<unsigned char>(text[pos + 1]);
            // After a full stop only a capital counts: "e.g." and the like run on in lower case.
            if (c == '.' ? isUpper(next) : isLetter(next))
                return {SpellMissingSpace, pos, 2, {}};
        }
        if (isSentenceEnd(c))
            sentenceStart = true;
        // Any character that is neither blank nor part of a word ends the chain of repetition:
        // "that that" is reported, "that, that" is not.
        if (!isBlank(c))
            previous = {};
        ++pos;
    }
    return {};
}

// Keeps hunspell's order and drops repeats after conversion. The list is empty for a word the
// dictionary's encoding cannot hold.
std::vector<std::string> HunspellEngine::Suggest(std::string_view word)
{
    std::vector<std::string> out;
    const auto d = toDic(word);
    if (!d)
        return out;
    for (const std::string &s : dic_->suggest(*d))
        if (auto w = fromDic(s); w && std::find(out.begin(), out.end(), *w) == out.end())
            out.push_back(*w);
    return out;
}

// A later call for the same word replaces its earlier replacement in that list; the other list is
// not touched.
void HunspellEngine::AddChange(std::string_view word, std::string_view replacement, bool always)
{
    (always ? changeAlways_ : changeOnce_)[std::string(word)] = std::string(replacement);
}

void HunspellEngine::IgnoreAlways(std::string_view word)
{
    ignored_.insert(std::string(word));
}

// The file is written before the word enters userWords_, so a failed write throws and leaves the
// lists unchanged, and the word can be added again. Without a user file the word lasts as long as
// this engine.
void HunspellEngine::AddToUserDictionary(std::string_view word)
{
    const std::string w(word);
    if (w.empty() || userWords_.count(w))
        return;
    if (!userFile_.empty()) {
        std::ofstream out(userFile_, std::ios::app);
        out << plat::cp1252ToUtf8(w) << '\n';
        // Flushed so that a write error shows in the stream before it is tested.
        out.flush();
        if (!out)
            throw TSpellEngineFailure(SpellErrUserDictionary, "cannot write " + userFile_);
    }
    userWords_.insert(w);
    // Hunspell gets the word only while it holds the others, which keeps userWordsInDic_ true to
    // its state.
    if (userWordsInDic_)
        if (auto d = toDic(w))
            dic_->add(*d);
}

} // namespace

std::unique_ptr<TSpellEngine> OpenHunspellEngine(const TSpellEngineSetup &setup)
{
    return std::make_unique<HunspellEngine>(setup);
}
