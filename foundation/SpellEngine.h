// The speller engine behind the spell checker: what the checker asks of a dictionary back-end (verify a text from
// a position, suggest, the change and ignore lists, the user dictionary), the status codes it answers with, and
// the table of back-ends the registry's "Engine" value chooses from. Texts are engine text (Windows-1252).
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "platform/Services.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What a verify call found. The numbers are the ones the checker and the dialog act on.
enum TSpellStatus : int {
    SpellNoErrors = 0,
    SpellUnknownInputWord = 1,
    SpellReturningChangeAlways = 2,
    SpellReturningChangeOnce = 3,
    SpellInvalidHyphenation = 4,
    SpellErrorCapitalization = 5,
    SpellWordConsideredAbbreviation = 6,
    SpellNoSentenceStartCap = 10,
    SpellRepeatWord = 11,
    SpellExtraSpaces = 12,
    SpellMissingSpace = 13,
    SpellInitialNumeral = 14,
};

// Engine return codes that are not statuses: the checker raises them as "Spelling error No %d".
enum TSpellEngineError : int {
    SpellErrMainDictionary = 1, // the main dictionary or its affix file cannot be read
    SpellErrUserDictionary = 2, // the user dictionary cannot be created, read or written
    SpellErrEncoding = 3,       // the dictionary's character set is not one we can convert to
};

// An engine failure with its return code.
class TSpellEngineFailure : public std::runtime_error {
public:
    TSpellEngineFailure(int code, const std::string &what) : std::runtime_error(what), Code(code) {}
    int Code;
};

// The result of one verify call. Offsets count from the start of the text handed over.
struct TSpellVerifyResult {
    int Status = SpellNoErrors;
    std::size_t ErrorOffset = 0;
    std::size_t ErrorLength = 0;
    // Status 2 and 3: the word from the change-always or change-once list.
    std::string Replacement;
};

// Members of the checker's option set; member i is bit i of the option word.
enum TSpellOption : unsigned {
    spoSuggestFromUserDict,
    spoIgnoreAllCaps,
    spoIgnoreMixedDigits,
    spoIgnoreRomanNumerals,
    spoFindUncappedSentences,
    spoFindMissingSpaces,
    spoFindRepeatWord,
    spoFindExtraSpaces,
    spoFindSpacesBeforePunc,
    spoFindSpacesAfterPunc,
    spoRateSuggestions,
    spoFindInitialNumerals,
};
using TSpellOptions = std::uint32_t;
constexpr TSpellOptions SpellOptionBit(TSpellOption o)
{
    return TSpellOptions(1) << o;
}
constexpr TSpellOptions DefaultSpellOptions = SpellOptionBit(spoSuggestFromUserDict) |
                                              SpellOptionBit(spoIgnoreAllCaps) | SpellOptionBit(spoIgnoreMixedDigits) |
                                              SpellOptionBit(spoIgnoreRomanNumerals);

class TSpellEngine {
public:
    virtual ~TSpellEngine() = default;

    virtual void SetOptions(TSpellOptions options) = 0;
    // The first error in `text` at or after `from` (errors found only by looking back, such as a repeated word,
    // may use what stands before `from`). `startsSentence`: the text's first word begins a sentence.
    virtual TSpellVerifyResult Verify(std::string_view text, std::size_t from, bool startsSentence) = 0;
    // Suggestions for a word, best first, each once.
    virtual std::vector<std::string> Suggest(std::string_view word) = 0;
    // The word is to be replaced by `replacement` when met again: always (status 2) or as a suggestion (status 3).
    virtual void AddChange(std::string_view word, std::string_view replacement, bool always) = 0;
    // The word is accepted for the rest of the session.
    virtual void IgnoreAlways(std::string_view word) = 0;
    // The word is accepted from now on and kept in the user dictionary's file.
    virtual void AddToUserDictionary(std::string_view word) = 0;
};

// What a back-end is opened with (paths are UTF-8 paths of this machine).
struct TSpellEngineSetup {
    std::string MainDictionary;
    std::string UserDictionary;
    int Language = 1033;
};

// Opens an engine; throws TSpellEngineFailure when a dictionary cannot be opened.
using TSpellEngineFactory = std::function<std::unique_ptr<TSpellEngine>(const TSpellEngineSetup &)>;

// The back-ends a registered "Engine" value may name (names compared without regard to case). The table holds
// "hunspell" from the start; tests add engines of their own.
struct SpellEngineTable : plat::Service {
    SpellEngineTable();
    std::map<std::string, TSpellEngineFactory> Engines; // keys in lower case
    void Register(std::string_view name, TSpellEngineFactory factory);
    const TSpellEngineFactory *Find(std::string_view name) const;
};

SpellEngineTable &SpellEngines();
