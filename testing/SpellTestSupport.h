// What the spelling tests share: a scripted speller engine that flags the words it is told to, a small hunspell
// dictionary written on the spot, and the registration of an engine in the emulated HKEY_LOCAL_MACHINE.
#pragma once

#include "foundation/OxSpellers.h"
#include "platform/Registry.h"
#include "testing/TestEnv.h"

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace spelltest {

// Registers a speller for `lcid` in HKLM: "Engine" and "Dictionary".
inline void RegisterSpeller(int lcid, const std::string &engine, const std::string &dictionary)
{
    plat::Registry hklm(plat::RegRoot::LocalMachine);
    const std::string key = std::string(SpellingKey) + "\\" + std::to_string(lcid) + "\\Normal";
    hklm.writeString(key, "Engine", engine);
    hklm.writeString(key, "Dictionary", dictionary);
}

// Writes a hunspell dictionary `name`.dic/.aff in the test's folder with the given words (engine text) in the
// given character set ("UTF-8" or "ISO8859-1"); returns the path of the ".dic".
inline std::string WriteDictionary(const std::string &name, const std::vector<std::string> &words,
                                   const std::string &charset = "UTF-8")
{
    const std::string base = testing_support::testRoot() + "/" + name;
    auto encode = [&](const std::string &w) {
        if (charset != "UTF-8")
            return w; // the test words keep to the bytes ISO-8859-1 and Windows-1252 share
        std::string out;
        for (unsigned char c : w) {
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        return out;
    };
    std::ofstream(base + ".aff") << "SET " << charset << "\nTRY esiarntolcdugmphbyfvkw\n";
    std::ofstream dic(base + ".dic");
    dic << words.size() << "\n";
    for (const std::string &w : words)
        dic << encode(w) << "\n";
    return base + ".dic";
}

// The engine of the dialog tests: it flags the scripted words (whole words, first occurrence at or after the
// position asked), answers with scripted suggestions and records what the checker told it.
class ScriptedEngine : public TSpellEngine {
public:
    struct Flag {
        int status = SpellUnknownInputWord;
        std::vector<std::string> suggestions;
    };
    std::map<std::string, Flag> Flags;
    std::map<std::string, std::string> ChangedOnce, ChangedAlways;
    std::set<std::string> Ignored, Added;
    int VerifyCalls = 0;
    std::vector<bool> StartsSentence; // per verify call
    bool FailSuggestions = false;     // suggestions fail with engine code 2

    void SetOptions(TSpellOptions) override {}
    TSpellVerifyResult Verify(std::string_view text, std::size_t from, bool startsSentence) override
    {
        ++VerifyCalls;
        StartsSentence.push_back(startsSentence);
        // Flags with a blank in them (spacing errors) are found as they stand, before the first flagged word.
        TSpellVerifyResult spacing;
        for (const auto &[key, flag] : Flags)
            if (key.find(' ') != std::string::npos)
                if (auto at = text.find(key, from);
                    at != std::string_view::npos && (spacing.Status == SpellNoErrors || at < spacing.ErrorOffset))
                    spacing = {flag.status, at, key.size(), {}};
        TSpellVerifyResult word = firstWord(text, from);
        if (spacing.Status != SpellNoErrors && (word.Status == SpellNoErrors || spacing.ErrorOffset < word.ErrorOffset))
            return spacing;
        return word;
    }

    TSpellVerifyResult firstWord(std::string_view text, std::size_t from)
    {
        std::size_t pos = from;
        while (pos < text.size()) {
            if (text[pos] == ' ' || text[pos] == '\r' || text[pos] == '\n' || text[pos] == '.') {
                ++pos;
                continue;
            }
            std::size_t end = pos;
            while (end < text.size() && text[end] != ' ' && text[end] != '\r' && text[end] != '\n' && text[end] != '.')
                ++end;
            const std::string word(text.substr(pos, end - pos));
            if (auto it = ChangedAlways.find(word); it != ChangedAlways.end())
                return {SpellReturningChangeAlways, pos, end - pos, it->second};
            if (auto it = ChangedOnce.find(word); it != ChangedOnce.end())
                return {SpellReturningChangeOnce, pos, end - pos, it->second};
            if (auto it = Flags.find(word); it != Flags.end() && !Ignored.count(word) && !Added.count(word))
                return {it->second.status, pos, end - pos, {}};
            pos = end;
        }
        return {};
    }
    std::vector<std::string> Suggest(std::string_view word) override
    {
        if (FailSuggestions)
            throw TSpellEngineFailure(SpellErrUserDictionary, "scripted failure");
        auto it = Flags.find(std::string(word));
        return it == Flags.end() ? std::vector<std::string>{} : it->second.suggestions;
    }
    void AddChange(std::string_view word, std::string_view replacement, bool always) override
    {
        (always ? ChangedAlways : ChangedOnce)[std::string(word)] = std::string(replacement);
    }
    void IgnoreAlways(std::string_view word) override { Ignored.insert(std::string(word)); }
    void AddToUserDictionary(std::string_view word) override { Added.insert(std::string(word)); }
};

// Registers "scripted" in the engine table (for this test's services) with the engine the test keeps a pointer
// to, and in HKLM for 1033; returns the engine the checker will open.
inline ScriptedEngine *InstallScriptedEngine()
{
    auto engine = std::make_shared<std::unique_ptr<ScriptedEngine>>(std::make_unique<ScriptedEngine>());
    ScriptedEngine *raw = engine->get();
    SpellEngines().Register("scripted", [engine](const TSpellEngineSetup &) -> std::unique_ptr<TSpellEngine> {
        return std::move(*engine);
    });
    RegisterSpeller(1033, "scripted", testing_support::testRoot() + "/none.dic");
    return raw;
}

} // namespace spelltest
