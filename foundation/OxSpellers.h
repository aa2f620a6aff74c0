// The writer's spell checker: `TOxSpellChecker` finds and opens the speller engine of a language through the
// registry's proofing-tools keys and offers word-level checking; its spelling dialog (OxSpellerDialog.h) and the
// background check of a page (OxSpellThread.h) work through it. `ESpellError` is its error, `TMisspellFont` the
// look hosts give misspelt words.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/Colors.h"
#include "foundation/FontStyles.h"
#include "foundation/SpellEngine.h"

#include <QObject>
#include <QRect>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct TMyFont;
class TOxSpellerDialog;

// Raised for an engine that cannot be loaded ("Errore loading Spell DLL %s") and for every engine failure
// ("Spelling error No %d").
class ESpellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TMisspellFontOption : unsigned { mfoName, mfoSize, mfoHeight, mfoColor, mfoPitch, mfoStyle };

// How hosts mark misspelt words: the attributes named in MisspellOptions replace the text's own.
struct TMisspellFont {
    std::string Name = "Arial";
    int Size = 10;
    int Height = -13;
    TColor Color = RGBColor(255, 0, 0);
    int Pitch = 0;
    TFontStyles Style;
    unsigned MisspellOptions = 1u << mfoColor;

    bool Applies(TMisspellFontOption o) const { return (MisspellOptions & (1u << o)) != 0; }
    // The text's format with the marking attributes put over it (the record has no height or pitch).
    void ApplyTo(TMyFont &font) const;
};

// The registry keys the engine is found through (under HKEY_LOCAL_MACHINE).
inline constexpr std::string_view SpellingKey = "\\SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling";
inline constexpr std::string_view CustomDictionariesKey =
    "\\SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Custom Dictionaries";

class TOxSpellChecker : public QObject {
    Q_OBJECT
    // For hosts that hold the checker without linking it (the page host shared with the reader).
    Q_PROPERTY(bool open READ IsOpen)
public:
    explicit TOxSpellChecker(QObject *owner = nullptr);
    ~TOxSpellChecker() override;

    TSpellOptions Options() const { return options_; }
    // Passed to an open engine at once.
    void SetOptions(TSpellOptions Value);
    int Language() const { return language_; }
    // Taken only while closed and only for a locale we know; retitles an existing dialog.
    void SetLanguage(int Value);
    bool UseMS() const { return useMS_; }
    // A change closes the checker.
    void SetUseMS(bool Value);

    std::string Caption = "Spell check %s";
    // Where the dialog keeps its position (HKEY_CURRENT_USER); empty: not kept.
    std::string RegistryPathForWinPos;
    TMisspellFont MisspellFont;
    bool ModalDialog = true;
    bool ShowProgressWin = true;
    bool WaitUserStartToBegin = false;
    // Set by the dialog's Close button, cleared when a check starts.
    bool Aborted = false;
    // The host checks every page: the dialog offers to skip the page.
    bool CheckAllPages = false;
    // Where on the screen the host shows the word the dialog asks about: the dialog's window stays off it, so
    // that the author sees the word in its text.
    std::optional<QRect> KeepClear;

    // Each error the dialog's loop finds: status, position in the current text, length.
    std::function<void(TOxSpellChecker &Sender, int SRC, std::size_t BufPos, std::size_t Len)> OnMisspelling;
    // Len characters at BufPos of the current text were replaced by NewWord; EventType 1 for a change-all.
    std::function<void(TOxSpellChecker &Sender, std::size_t BufPos, std::size_t Len, const std::string &NewWord,
                       int EventType)>
        OnChangeText;
    // The next text to check (empty: the check is over) and where to start in it.
    std::function<void(TOxSpellChecker &Sender, std::string &Text, int &StartPos)> OnGetPar;
    std::function<void(TOxSpellChecker &Sender)> OnOpen, OnClose, OnEnd, OnResume;

    // Finds the engine registered for the language and opens its dictionaries. Without a registration the checker
    // stays closed and nothing is reported; an engine we do not have, or dictionaries that cannot be opened, raise
    // ESpellError and leave it closed.
    void Open();
    // Open() with the dictionaries read on a worker thread, so that a program's window need not wait for them:
    // the checker counts as open at once, and the first call that needs the engine (suggestions, the speller's
    // dialog, a word added or verified) waits until they are in. A failure leaves the checker closed without a
    // word, as a program's start ignores Open()'s. GUI thread only.
    void OpenInBackground();
    // The same, but the reading waits until StartReading calls the function it is handed (on the GUI thread, at
    // most once counts; a call after Close or after the reading began does nothing): a program's start lets its
    // window be painted first. A call that needs the engine before then reads the dictionaries itself.
    void OpenInBackground(const std::function<void(std::function<void()> read)> &StartReading);
    void Close();
    // Open, or opening in the background.
    bool IsOpen() const { return engine_ != nullptr || loading_ != nullptr; }
    // The dictionaries are still being read in the background (IsOpen() is true meanwhile).
    bool Loading() const { return loading_ != nullptr; }
    const std::string &EnginePath() const { return enginePath_; }
    const std::string &MainDictionary() const { return mainDictionary_; }
    const std::string &UserDictionary() const { return userDictionary_; }

    // A new text: checking starts at its beginning.
    void SetCheckText(std::string Text);
    const std::string &CheckText() const { return text_; }
    // The next verify call starts a sentence.
    void ContinueCheck() { startSentence_ = true; }
    // One verify call over the rest of the text: the status; the error it found is the flagged one.
    int CheckNext();
    int Status() const { return status_; }
    std::size_t ErrorPos() const { return errorPos_; }
    std::size_t ErrorLength() const { return errorLength_; }
    std::string FlaggedWord() const { return text_.substr(errorPos_, errorLength_); }
    // The engine's replacement for statuses 2 and 3.
    const std::string &Replacement() const { return replacement_; }
    std::size_t CheckPos() const { return checkPos_; }

    // The engine's suggestions for a word, each once (Strings is cleared first; nothing while closed).
    void GetSuggestions(std::string_view Word, std::vector<std::string> &Strings);

    // Operations on the flagged word; each only while open and with a word flagged.
    void ReplaceWord(const std::string &New);
    void ChangeOnce(const std::string &New);
    void ChangeAlways(const std::string &New);
    // An automatic replacement from the change-always list: replaced and passed.
    void ReplaceAutomatically(const std::string &New);
    // Removes the word with the character before it (a repeated word with its blank).
    void DeleteWord();
    void SkipWord();
    void SkipAlways();
    void AddAndRecheck();
    // The same dictionary additions for a word a host gives.
    void IgnoreAlways(std::string_view Word);
    void AddWord(std::string_view Word);

    // Starts the spelling dialog over the texts OnGetPar hands over (made on first use).
    void CheckSpelling();
    TOxSpellerDialog *Dialog() const { return dialog_.get(); }
    TOxSpellerDialog &EnsureDialog();
    // The dialog's title: Caption with the language's name.
    std::string DialogCaption() const;

    // One engine call over `text` from `from`, for callers that keep their own text (the background check).
    TSpellVerifyResult Verify(std::string_view text, std::size_t from, bool startsSentence);

private:
    void replace(const std::string &New, int eventType, bool resumeAfter);
    bool hasFlagged() const { return IsOpen() && status_ != SpellNoErrors; }
    template <typename F> auto engineCall(F &&f) -> decltype(f());
    struct EngineChoice;
    // The engine registered for the language and what it opens, or nothing when none is registered.
    std::optional<EngineChoice> chooseEngine();
    void installEngine(std::unique_ptr<TSpellEngine> engine);
    // Waits for the dictionaries read in the background and takes the engine; `raise`: a failure raises
    // ESpellError, else it leaves the checker closed.
    void finishLoading(bool raise);
    // The engine, once the dictionaries read in the background are in; nil when closed.
    TSpellEngine *engine();

    struct PendingEngine;

    TSpellOptions options_ = DefaultSpellOptions;
    int language_ = 1033;
    bool useMS_ = true;
    std::unique_ptr<TSpellEngine> engine_;
    std::shared_ptr<PendingEngine> loading_;
    std::string enginePath_, mainDictionary_, userDictionary_;

    std::string text_;
    std::size_t checkPos_ = 0;
    bool startSentence_ = false;
    int status_ = SpellNoErrors;
    std::size_t errorPos_ = 0, errorLength_ = 0;
    std::string replacement_;

    std::unique_ptr<TOxSpellerDialog> dialog_;
};

struct TSpellerLanguage {
    std::string Name;
    int Lcid = 0;
};

// The languages with a registered speller (numeric subkeys of the spelling key), named by NameKind (0 localised,
// 1 English, 2 native, 3 abbreviation; see LanguageNameOfKind).
std::vector<TSpellerLanguage> GetSpellerLanguages(int NameKind);

// Where the system's hunspell dictionaries are installed (Debian's hunspell-* packages).
inline constexpr const char *SystemDictionaryFolder = "/usr/share/hunspell";
// Registers every dictionary of `folder` (a ".dic" with its ".aff" beside it) whose file name is a locale the
// locale table knows as the hunspell speller of that locale, unless the locale has one registered already; the
// first name in sorted order wins for a locale. The user dictionary becomes `userDictionary` unless one is
// registered, since the system's folder is not writable. Returns the locales it registered.
std::vector<int> RegisterInstalledDictionaries(const std::string &folder, const std::string &userDictionary);
