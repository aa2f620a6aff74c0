// The hunspell back-end of the speller engine: words are looked up in a hunspell dictionary (a ".dic" with its
// ".aff" beside it, in UTF-8 or ISO-8859-1 as its SET line says); the checks hunspell has no notion of (repeated
// words, sentence capitals, spacing, initial numerals, the words to ignore) and the session's lists are ours.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/SpellEngine.h"

#include <memory>

// Opens the dictionaries of `setup`; throws TSpellEngineFailure when the main dictionary, its affix file or the
// user dictionary cannot be opened (the user dictionary is created when missing).
std::unique_ptr<TSpellEngine> OpenHunspellEngine(const TSpellEngineSetup &setup);
