// Spelling a page of 100,000 words made from the en_US dictionary with some misspellings: our checker (hunspell
// underneath, with our own tokenising and bookkeeping) against libhunspell's own `spell` called in the process on
// the same words (split at every character that is not a letter; the page holds plain letters only), a misspelt
// word asked for again with a capital as ours asks to tell a capitalisation error, the dictionary loaded once on
// both sides before timing; both must find the same misspelt words. A second benchmark
// runs the background check over the same text in paragraphs and reports the GUI thread's longest stall meanwhile.
#include "foundation/OxSpellThread.h"
#include "foundation/OxSpellers.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <hunspell/hunspell.hxx>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char *kDictionary = "/usr/share/hunspell/en_US.dic";
constexpr int kWords = 100000;
constexpr int kWordsPerParagraph = 100;

// Lower-case words of the dictionary, plain letters only.
std::vector<std::string> dictionaryWords()
{
    std::vector<std::string> words;
    std::ifstream in(kDictionary);
    std::string line;
    std::getline(in, line); // the count
    while (std::getline(in, line)) {
        const std::string word = line.substr(0, line.find('/'));
        if (word.size() < 2 || word.size() > 14)
            continue;
        bool plain = true;
        for (char c : word)
            plain = plain && c >= 'a' && c <= 'z';
        if (plain)
            words.push_back(word);
    }
    return words;
}

// The page: sentences of dictionary words, every 40th word with one letter changed, paragraphs of 100 words.
const std::string &pageText()
{
    static const std::string text = [] {
        const std::vector<std::string> words = dictionaryWords();
        std::string s;
        std::uint32_t seed = 20240601;
        auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
        for (int i = 0; i < kWords; ++i) {
            std::string w = words[next() % words.size()];
            if (next() % 40 == 0)
                w[next() % w.size()] = static_cast<char>('a' + next() % 26);
            if (i % 12 == 0)
                w[0] = static_cast<char>(w[0] - 'a' + 'A');
            s += w;
            if ((i + 1) % kWordsPerParagraph == 0)
                s += ".\n";
            else if (i % 12 == 11)
                s += ". ";
            else
                s += next() % 10 == 0 ? ", " : " ";
        }
        return s;
    }();
    return text;
}

std::vector<std::string> paragraphs()
{
    std::vector<std::string> out;
    const std::string &t = pageText();
    std::size_t from = 0;
    while (from < t.size()) {
        std::size_t end = t.find('\n', from);
        if (end == std::string::npos)
            end = t.size();
        out.push_back(t.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

// A private registry with the dictionary registered for 1033, as the writer's set-up would have it.
void registerDictionary()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char tmpl[] = "/tmp/spellbench-XXXXXX";
    const char *dir = ::mkdtemp(tmpl);
    ::setenv("XDG_CONFIG_HOME", dir, 1);
    plat::Registry hklm(plat::RegRoot::LocalMachine);
    const std::string key = std::string(SpellingKey) + "\\1033\\Normal";
    hklm.writeString(key, "Engine", "hunspell");
    hklm.writeString(key, "Dictionary", kDictionary);
    hklm.writeString(CustomDictionariesKey, "1", std::string(dir) + "/CUSTOM.DIC");
}

std::set<std::string> oursMisspelt(TOxSpellChecker &checker)
{
    std::set<std::string> out;
    checker.SetCheckText(pageText());
    for (int status; (status = checker.CheckNext()) != SpellNoErrors;) {
        out.insert(checker.FlaggedWord());
        checker.SkipWord();
    }
    return out;
}

Hunspell &library()
{
    // Made once for the whole benchmark run: measuring starts after it.
    static Hunspell *h = [] { // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
        std::string base = kDictionary;
        base.erase(base.size() - 4);
        return new Hunspell((base + ".aff").c_str(), kDictionary);
    }();
    return *h;
}

std::set<std::string> peerMisspelt()
{
    Hunspell &h = library();
    std::set<std::string> out;
    int capitalErrors = 0;
    const std::string &t = pageText();
    std::string word;
    for (std::size_t i = 0; i <= t.size(); ++i) {
        const char c = i < t.size() ? t[i] : ' ';
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += c;
            continue;
        }
        if (!word.empty() && !h.spell(word)) {
            // As our checker tells them: a word the dictionary knows only with a capital is a capitalisation
            // error, anything else an unknown word.
            std::string capital = word;
            capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
            capitalErrors += capital != word && h.spell(capital);
            out.insert(word);
        }
        word.clear();
    }
    benchmark::DoNotOptimize(capitalErrors);
    return out;
}

// Our checker with none of its own checks, so that it judges words exactly where the peer does.
TOxSpellChecker &checker()
{
    // Made once for the whole benchmark run: measuring starts after it.
    static TOxSpellChecker *c = [] { // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
        registerDictionary();
        auto *c = new TOxSpellChecker;
        c->SetOptions(0);
        c->Open();
        return c;
    }();
    return *c;
}

const std::set<std::string> &expected()
{
    static const std::set<std::string> peer = peerMisspelt();
    return peer;
}

bool agree(benchmark::State &state, const std::set<std::string> &found)
{
    if (found == expected())
        return true;
    std::string diff;
    for (const auto &w : found)
        if (!expected().count(w))
            diff += " +" + w;
    for (const auto &w : expected())
        if (!found.count(w))
            diff += " -" + w;
    state.SkipWithError(("the misspelt words differ:" + diff.substr(0, 300)).c_str());
    return false;
}

void Spell_OursChecker(benchmark::State &state)
{
    TOxSpellChecker &c = checker();
    if (!c.IsOpen() || expected().empty()) {
        state.SkipWithError("no dictionary (scripts/setup installs it)");
        return;
    }
    std::set<std::string> found;
    for (auto _ : state)
        found = oursMisspelt(c);
    if (agree(state, found))
        state.counters["misspelt"] = double(found.size());
    state.counters["words"] = kWords;
}

void Spell_PeerLibHunspell(benchmark::State &state)
{
    std::set<std::string> found;
    for (auto _ : state)
        found = peerMisspelt();
    if (found.empty()) {
        state.SkipWithError("no dictionary (scripts/setup installs it)");
        return;
    }
    state.counters["misspelt"] = double(found.size());
    state.counters["words"] = kWords;
}

// The background check of the page in paragraphs, without its sleeps, while a 0 ms timer measures how long the
// GUI thread goes without getting back to its event loop.
void SpellThread_GuiStall(benchmark::State &state)
{
    TOxSpellChecker &c = checker();
    const std::vector<std::string> paras = paragraphs();
    double longestMs = 0;
    std::size_t errors = 0;
    for (auto _ : state) {
        std::size_t next = 0;
        errors = 0;
        bool finished = false;
        TSpellThreadCallbacks cb;
        cb.OnNextText = [&](TOxSpellThread &, TSpellThreadContext &, std::string &text) {
            if (next < paras.size())
                text = paras[next++];
        };
        cb.OnMisspelling = [&](TOxSpellChecker &, int, TSpellThreadContext &, std::size_t, std::size_t) { ++errors; };
        cb.OnDone = [&](TOxSpellThread &, TSpellThreadContext &) { finished = true; };
        TOxSpellThread thread(c, 1, nullptr, cb);
        thread.SetSleepTimes(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        QElapsedTimer clock;
        qint64 last = -1;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0)
                longestMs = std::max(longestMs, double(now - last) / 1e6);
            last = now;
        });
        clock.start();
        tick.start();
        thread.Start();
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        tick.stop();
    }
    state.counters["gui_longest_stall_ms"] = longestMs;
    state.counters["paragraphs"] = double(paras.size());
    state.counters["errors"] = double(errors);
}

BENCHMARK(Spell_OursChecker)->Unit(benchmark::kMillisecond);
BENCHMARK(Spell_PeerLibHunspell)->Unit(benchmark::kMillisecond);
BENCHMARK(SpellThread_GuiStall)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench_support::runWithRatios(argc, argv);
}
