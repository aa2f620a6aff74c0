/*
 * Checks a text for spelling one error at a time and looks after the engine that does it.
 * SetCheckText supplies the text, CheckNext stores the next error's status, place and replacement,
 * and a change, skip, delete or add then settles that error and moves checkPos_ for the next call.
 * The engine is chosen from the registry by language and made either at once by Open or on a
 * worker thread by OpenInBackground; engine() first takes over one still loading. Engine failures
 * leave as ESpellError through engineCall. The functions at the end list and register dictionaries
 * in the same registry keys.
 */
#include "foundation/OxSpellers.h"

#include "foundation/Langs.h"
#include "foundation/OxSpellerDialog.h"
#include "foundation/u3MyFont.h"
#include "platform/Registry.h"
#include "foundation/uOptionStore.h"
#include "platform/Win1252.h"
#include "platform/WorkerThreads.h"

#include <QPointer>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>

namespace {

std::string formatted(std::string_view pattern, const std::string &arg)
{
    std::string out(pattern);
    if (const auto at = out.find("%s"); at != std::string::npos)
        out.replace(at, 2, arg);
    return out;
}

// For 1033 this is SpellingKey followed by \1033\Normal.
std::string normalKey(int lcid)
{
    return std::string(SpellingKey) + "\\" + std::to_string(lcid) + "\\Normal";
}

// A missing value and one that is not a string both give an empty string, so callers cannot tell
// them apart.
std::string stringValue(plat::Registry &reg, const std::string &key, std::string_view name)
{
    const auto v = reg.readValue(key, name);
    return v && v->type == plat::RegType::String ? v->data : std::string();
}

// The dot must come after the last separator, so a dot in a folder name does not count as an
// extension.
bool hasLexExtension(const std::string &path)
{
    const auto dot = path.find_last_of('.');
    const auto sep = path.find_last_of("\\/");
    return dot != std::string::npos && (sep == std::string::npos || dot > sep) &&
           plat::sameText(std::string_view(path).substr(dot), ".lex");
}

} // namespace

void TMisspellFont::ApplyTo(TMyFont &font) const
{
    if (Applies(mfoName))
        font.Name = Name;
    if (Applies(mfoSize))
        font.Size = Size;
    if (Applies(mfoColor))
        font.Color = Color;
    if (Applies(mfoStyle))
        font.Style = Style;
}

TOxSpellChecker::TOxSpellChecker(QObject *owner) : QObject(owner) {}

TOxSpellChecker::~TOxSpellChecker()
{
    // The dialog holds a reference to this checker, so it goes first, while the engine and the
    // other members still exist.
    dialog_.reset();
    engine_.reset();
}

// Only TSpellEngineFailure is translated, code 5 becoming "Spelling error No 5"; other exceptions
// pass through unchanged.
template <typename F> auto TOxSpellChecker::engineCall(F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const TSpellEngineFailure &e) {
        char message[64];
        std::snprintf(message, sizeof message, "Spelling error No %d", e.Code);
        throw ESpellError(message);
    }
}

// The options are kept even without an engine; installEngine hands them to the next one.
void TOxSpellChecker::SetOptions(TSpellOptions Value)
{
    options_ = Value;
    if (engine_)
        engineCall([&] { engine_->SetOptions(options_); });
}

void TOxSpellChecker::SetLanguage(int Value)
{
    // An engine is made for one language, so the language can change only while the checker is
    // closed; otherwise the call is ignored.
    if (IsOpen() || !IsLocaleInstalled(Value))
        return;
    language_ = Value;
    if (dialog_)
        dialog_->Retitle();
}

void TOxSpellChecker::SetUseMS(bool Value)
{
    if (Value == useMS_)
        return;
    useMS_ = Value;
    Close();
}

std::string TOxSpellChecker::DialogCaption() const
{
    return formatted(Caption, LanguageName(language_));
}

struct TOxSpellChecker::EngineChoice {
    const TSpellEngineFactory *factory = nullptr;
    TSpellEngineSetup setup;
};

// The engine being made on a worker thread, handed over under the mutex.
struct TOxSpellChecker::PendingEngine {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::unique_ptr<TSpellEngine> engine;
    std::exception_ptr error;
    // Reads the dictionaries and hands the engine over; run once, by the worker or by the GUI thread that needs
    // the engine before the worker was started. Started is the GUI thread's alone.
    std::function<void()> make;
    bool started = false;
};

namespace {

// Makes an engine, reading its dictionaries, away from the GUI thread; the checker takes it when the thread has
// ended, or earlier when a call needs it.
class EngineLoader : public plat::WorkerThread {
public:
    EngineLoader(std::function<void()> make, std::function<void()> ended)
        : make_(std::move(make)), ended_(std::move(ended))
    {
    }

protected:
    void run() override { make_(); }
    void Ended() override { ended_(); }

private:
    std::function<void()> make_, ended_;
};

} // namespace

// Finds the engine and dictionaries for language_ and records their paths; gives nothing when no
// key fits and throws when the named engine is not registered. It may write to the registry, so it
// is more than a lookup.
std::optional<TOxSpellChecker::EngineChoice> TOxSpellChecker::chooseEngine()
{
    plat::Registry hklm(plat::RegRoot::LocalMachine);
    std::string key = normalKey(language_);
    if (!hklm.keyExists(key)) {
        // The low ten bits of a Windows language id are the primary language and 0x400 selects its
        // default variant: 2057 (0x809) falls back to 1033 (0x409). The setup below still carries
        // language_ itself.
        key = normalKey((language_ & 0x3FF) | 0x400);
        if (!hklm.keyExists(key))
            return std::nullopt;
    }
    const std::string engineName = stringValue(hklm, key, "Engine");
    std::string dictionary;
    if (hklm.valueExists(key, "Dictionary")) {
        dictionary = stringValue(hklm, key, "Dictionary");
    } else {
        // Without a Dictionary value the names are tried from last to first until one holds a .lex
        // path. If none does, the last value read stays as the dictionary.
        const auto names = hklm.valueNames(key);
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            if (plat::sameText(*it, "Engine"))
                continue;
            dictionary = stringValue(hklm, key, *it);
            if (hasLexExtension(dictionary))
                break;
        }
    }

    plat::RegKey custom(plat::RegRoot::LocalMachine);
    custom.openKey(CustomDictionariesKey, true);
    std::string user = custom.readString("1");
    if (user.empty()) {
        // With no custom dictionary registered, one beside the main dictionary is chosen and
        // stored: C:\Dict\en.lex gives C:\Dict\CUSTOM.DIC. A dictionary without a folder gives the
        // bare file name.
        const auto sep = dictionary.find_last_of("\\/");
        user = (sep == std::string::npos ? std::string() : dictionary.substr(0, sep + 1)) + "CUSTOM.DIC";
        WriteSettings([&] { custom.writeString("1", user); });
    }

    EngineChoice choice;
    choice.factory = SpellEngines().Find(engineName);
    if (!choice.factory)
        throw ESpellError(formatted("Errore loading Spell DLL %s", engineName));
    enginePath_ = engineName;
    mainDictionary_ = dictionary;
    userDictionary_ = user;
    // Paths are kept in Windows-1252 as read from the registry, but the engine receives them in
    // UTF-8.
    choice.setup.MainDictionary = plat::cp1252ToUtf8(dictionary);
    choice.setup.UserDictionary = plat::cp1252ToUtf8(user);
    choice.setup.Language = language_;
    return choice;
}

// Takes ownership of a finished engine. OnOpen is called last, so its handler finds the engine in
// place with the options set. The message for a null engine uses the path chooseEngine recorded.
void TOxSpellChecker::installEngine(std::unique_ptr<TSpellEngine> engine)
{
    if (!engine)
        throw ESpellError(formatted("Errore loading Spell DLL %s", enginePath_));
    engine_ = std::move(engine);
    engineCall([&] { engine_->SetOptions(options_); });
    if (OnOpen)
        OnOpen(*this);
}

// If a background load is under way, this waits for it and reports its failure. When no dictionary
// is registered for the language, it returns quietly with the checker still closed.
void TOxSpellChecker::Open()
{
    if (loading_) {
        finishLoading(true);
        return;
    }
    if (IsOpen())
        return;
    if (const std::optional<EngineChoice> choice = chooseEngine())
        installEngine(engineCall([&] { return (*choice->factory)(choice->setup); }));
}

void TOxSpellChecker::OpenInBackground()
{
    OpenInBackground({});
}

// Prepares the load and passes a function that starts it to StartReading, which may call it later;
// with no StartReading it starts at once. A failure to choose an engine is dropped here, unlike in
// Open.
void TOxSpellChecker::OpenInBackground(const std::function<void(std::function<void()> read)> &StartReading)
{
    if (IsOpen())
        return;
    std::optional<EngineChoice> choice;
    try {
        choice = chooseEngine();
    } catch (const ESpellError &) {
        return;
    }
    if (!choice)
        return;
    auto pending = std::make_shared<PendingEngine>();
    // The pending engine holds its maker, so the maker must not hold it.
    pending->make = [p = pending.get(), factory = *choice->factory, setup = choice->setup] {
        std::unique_ptr<TSpellEngine> engine;
        std::exception_ptr error;
        try {
            engine = factory(setup);
        } catch (...) {
            error = std::current_exception();
        }
        // The slow reading is done before the lock is taken. A failure also sets done, so a thread
        // waiting in finishLoading wakes either way.
        std::lock_guard<std::mutex> lock(p->mutex);
        p->engine = std::move(engine);
        p->error = error;
        p->done = true;
        p->cv.notify_all();
    };
    // Must be set before read can run, since read gives up unless loading_ is still this load.
    loading_ = pending;
    QPointer<TOxSpellChecker> self(this);
    auto read = [self, pending] {
        // By the time this is called the checker may be destroyed, the load closed or replaced, or
        // the dictionaries already read by finishLoading; in each case there is nothing to start.
        if (!self || self->loading_ != pending || pending->started)
            return;
        pending->started = true;
        auto ended = [self, pending] {
            if (self && self->loading_ == pending)
                self->finishLoading(false);
        };
        plat::workerThreads().Start(std::make_unique<EngineLoader>([pending] { pending->make(); }, std::move(ended)));
    };
    if (StartReading)
        StartReading(std::move(read));
    else
        read();
}

// Takes the pending engine over, waiting for the worker if need be; loading_ must be set. It is
// cleared first, so an OnOpen handler that uses the checker does not come in here again. Without
// raise an ESpellError is dropped and the checker is left with no engine.
void TOxSpellChecker::finishLoading(bool raise)
{
    const std::shared_ptr<PendingEngine> pending = std::move(loading_);
    loading_.reset();
    std::unique_ptr<TSpellEngine> engine;
    std::exception_ptr error;
    if (!pending->started) {
        // Needed before the reading was started: read here.
        pending->started = true;
        pending->make();
    }
    {
        std::unique_lock<std::mutex> lock(pending->mutex);
        pending->cv.wait(lock, [&] { return pending->done; });
        engine = std::move(pending->engine);
        error = pending->error;
    }
    try {
        // Rethrowing inside engineCall turns the worker's stored engine failure into the same
        // ESpellError that a direct Open would give.
        if (error)
            engineCall([&] { std::rethrow_exception(error); });
        installEngine(std::move(engine));
    } catch (const ESpellError &) {
        if (raise)
            throw;
    }
}

// May block until the dictionaries are read. Null means no engine could be had, which callers
// treat as nothing to check.
TSpellEngine *TOxSpellChecker::engine()
{
    if (loading_)
        finishLoading(false);
    return engine_.get();
}

void TOxSpellChecker::Close()
{
    if (!IsOpen())
        return;
    // Dictionaries still being read are dropped with their engine when the reading ends.
    loading_.reset();
    engine_.reset();
    status_ = SpellNoErrors;
    if (OnClose)
        OnClose(*this);
}

void TOxSpellChecker::SetCheckText(std::string Text)
{
    // Positions belong to the old text, so all of them are reset. startSentence_ is cleared too
    // and has to be set after this call.
    text_ = std::move(Text);
    checkPos_ = 0;
    startSentence_ = false;
    status_ = SpellNoErrors;
    errorPos_ = errorLength_ = 0;
    replacement_.clear();
}

// Looks for the next error from checkPos_. Without an engine it moves to the end and reports no
// errors, so a checking loop still ends. On an error checkPos_ stays at its start: unless the word
// is changed or skipped, the next call checks it again.
int TOxSpellChecker::CheckNext()
{
    status_ = SpellNoErrors;
    errorPos_ = errorLength_ = 0;
    replacement_.clear();
    TSpellEngine *e = engine();
    if (!e) {
        checkPos_ = text_.size();
        return status_;
    }
    // The sentence mark holds for one call only, as later calls start in the middle of the text.
    const bool sentence = startSentence_;
    startSentence_ = false;
    const TSpellVerifyResult r = engineCall([&] { return e->Verify(text_, checkPos_, sentence); });
    if (r.Status == SpellNoErrors || r.ErrorOffset > text_.size()) {
        checkPos_ = text_.size();
        return SpellNoErrors;
    }
    status_ = r.Status;
    errorPos_ = r.ErrorOffset;
    // The length is cut at the end of the text: offset 6 and length 5 in a text of 8 give 2.
    errorLength_ = std::min(r.ErrorLength, text_.size() - r.ErrorOffset);
    replacement_ = r.Replacement;
    checkPos_ = errorPos_;
    return status_;
}

// Keeps the engine's order and drops repeated suggestions; Strings ends up empty when there is no
// engine.
void TOxSpellChecker::GetSuggestions(std::string_view Word, std::vector<std::string> &Strings)
{
    Strings.clear();
    TSpellEngine *e = engine();
    if (!e)
        return;
    for (std::string &s : engineCall([&] { return e->Suggest(Word); }))
        if (std::find(Strings.begin(), Strings.end(), s) == Strings.end())
            Strings.push_back(std::move(s));
}

void TOxSpellChecker::replace(const std::string &New, int eventType, bool resumeAfter)
{
    const std::size_t pos = errorPos_, len = errorLength_;
    text_.replace(pos, len, New);
    status_ = SpellNoErrors;
    checkPos_ = resumeAfter ? pos + New.size() : pos;
    if (OnChangeText)
        OnChangeText(*this, pos, len, New, eventType);
}

void TOxSpellChecker::ReplaceWord(const std::string &New)
{
    if (hasFlagged())
        replace(New, 0, false);
}

void TOxSpellChecker::ChangeOnce(const std::string &New)
{
    if (!hasFlagged())
        return;
    // The engine must learn the pair before replace, because FlaggedWord is taken from the text
    // that replace overwrites.
    if (TSpellEngine *e = engine())
        engineCall([&] { e->AddChange(FlaggedWord(), New, false); });
    replace(New, 0, false);
}

void TOxSpellChecker::ChangeAlways(const std::string &New)
{
    if (!hasFlagged())
        return;
    if (TSpellEngine *e = engine())
        engineCall([&] { e->AddChange(FlaggedWord(), New, true); });
    // Event type 1 tells the OnChangeText handler of a change-all; the other replacements pass 0.
    // Checking resumes behind the new word.
    replace(New, 1, true);
}

void TOxSpellChecker::ReplaceAutomatically(const std::string &New)
{
    // Passing the new word keeps a list that maps words onto each other from going round for ever.
    if (hasFlagged())
        replace(New, 0, true);
}

void TOxSpellChecker::DeleteWord()
{
    if (!hasFlagged())
        return;
    const std::size_t pos = errorPos_ > 0 ? errorPos_ - 1 : 0;
    const std::size_t len = errorLength_ + (errorPos_ - pos);
    text_.erase(pos, len);
    status_ = SpellNoErrors;
    checkPos_ = pos;
    if (OnChangeText)
        OnChangeText(*this, pos, len, std::string(), 0);
}

void TOxSpellChecker::SkipWord()
{
    if (!hasFlagged())
        return;
    checkPos_ = errorPos_ + errorLength_;
    status_ = SpellNoErrors;
}

void TOxSpellChecker::SkipAlways()
{
    if (!hasFlagged())
        return;
    // The word has to be read before SkipWord clears the flagged state.
    IgnoreAlways(FlaggedWord());
    SkipWord();
}

void TOxSpellChecker::AddAndRecheck()
{
    if (!hasFlagged())
        return;
    AddWord(FlaggedWord());
    // Checking resumes at the word itself, so the engine judges it again with the user dictionary
    // extended.
    checkPos_ = errorPos_;
    status_ = SpellNoErrors;
}

void TOxSpellChecker::IgnoreAlways(std::string_view Word)
{
    if (TSpellEngine *e = engine())
        engineCall([&] { e->IgnoreAlways(Word); });
}

void TOxSpellChecker::AddWord(std::string_view Word)
{
    if (TSpellEngine *e = engine())
        engineCall([&] { e->AddToUserDictionary(Word); });
}

TOxSpellerDialog &TOxSpellChecker::EnsureDialog()
{
    if (!dialog_)
        dialog_ = std::make_unique<TOxSpellerDialog>(*this);
    return *dialog_;
}

// Aborted is cleared even when there is no engine; in that case no dialog is made.
void TOxSpellChecker::CheckSpelling()
{
    Aborted = false;
    if (engine())
        EnsureDialog().StartCheck();
}

// Checks a text of the caller's without touching the current text, position or status; without an
// engine the result is a default one.
TSpellVerifyResult TOxSpellChecker::Verify(std::string_view text, std::size_t from, bool startsSentence)
{
    TSpellEngine *e = engine();
    if (!e)
        return {};
    return engineCall([&] { return e->Verify(text, from, startsSentence); });
}

std::vector<TSpellerLanguage> GetSpellerLanguages(int NameKind)
{
    std::vector<TSpellerLanguage> out;
    plat::Registry hklm(plat::RegRoot::LocalMachine);
    for (const std::string &name : hklm.subKeyNames(SpellingKey)) {
        // Only keys made of digits are languages, and at most nine digits keep std::stoi within
        // the range of int.
        if (name.empty() || name.size() > 9 ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int lcid = std::stoi(name);
        out.push_back({LanguageNameOfKind(lcid, NameKind), lcid});
    }
    return out;
}

// Registers each .dic file that has an .aff file beside it and returns the languages added. A
// folder that cannot be read ends the scan without an exception.
std::vector<int> RegisterInstalledDictionaries(const std::string &folder, const std::string &userDictionary)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> dictionaries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".dic" && fs::exists(fs::path(it->path()).replace_extension(".aff")))
            dictionaries.push_back(it->path());
    // Directory order is not defined; sorting settles which file wins when two give the same
    // language, as the second finds the key already there.
    std::sort(dictionaries.begin(), dictionaries.end());

    std::vector<int> registered;
    plat::Registry hklm(plat::RegRoot::LocalMachine);
    for (const fs::path &dic : dictionaries) {
        const int lcid = LcidOfLocaleName(dic.stem().string());
        // The file's stem, such as en_US, is taken as the locale name. Unknown locales and
        // languages already registered are left alone.
        if (lcid == 0 || hklm.keyExists(normalKey(lcid)))
            continue;
        WriteSettings([&] {
            hklm.writeString(normalKey(lcid), "Engine", "hunspell");
            hklm.writeString(normalKey(lcid), "Dictionary", plat::utf8ToCp1252(dic.string(), '?'));
            registered.push_back(lcid);
        });
    }
    // A custom dictionary already registered is kept. Setting one here also stops chooseEngine
    // from making up a CUSTOM.DIC beside the main dictionary.
    if (!userDictionary.empty() && stringValue(hklm, std::string(CustomDictionariesKey), "1").empty())
        WriteSettings([&] { hklm.writeString(CustomDictionariesKey, "1", plat::utf8ToCp1252(userDictionary, '?')); });
    return registered;
}
