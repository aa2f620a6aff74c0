// What only the writer does with plain text: reference codes turned back into objects, and text (from the
// clipboard or a file) turned into a transfer stream a box inserts.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TVekoggetto;
class TVekset;

// The line with each reference code ("!RefI:" and eight digits, "!ReCP:" text "!", ...) replaced by a "<$FF"
// tag naming a new unregistered reference object appended to Embedded; any other "!" is copied.
std::string ParseReferenceCodes(const std::string &line, TVekset *document,
                                std::vector<std::unique_ptr<TVekoggetto>> &embedded);

// Text as a transfer stream: one paragraph per line (CR LF, CR or LF), escaped, in paragraph style Style (mode 0),
// or as code (mode 1: the style "Code", made once, and reference codes turned into embedded objects).
std::string TextToTransferStream(TVekset *document, std::string_view text, int mode, int style);
