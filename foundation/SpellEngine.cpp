/*
 * Keeps the speller back-ends in a map under lower-cased names; registering and finding both fold
 * the name, so "Hunspell" finds "hunspell".
 */
#include "foundation/SpellEngine.h"

#include "foundation/HunspellEngine.h"
#include "platform/Win1252.h"

SpellEngineTable::SpellEngineTable()
{
    Register("hunspell", OpenHunspellEngine);
}

void SpellEngineTable::Register(std::string_view name, TSpellEngineFactory factory)
{
    // Registering a name again replaces its earlier factory.
    Engines[plat::lowerAscii(name)] = std::move(factory);
}

const TSpellEngineFactory *SpellEngineTable::Find(std::string_view name) const
{
    const auto it = Engines.find(plat::lowerAscii(name));
    return it == Engines.end() ? nullptr : &it->second;
}

SpellEngineTable &SpellEngines()
{
    return plat::services().Get<SpellEngineTable>();
}
