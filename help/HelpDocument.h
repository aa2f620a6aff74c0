// The help documents, examples, demo and templates the programs ship are written as HTML pages in this folder and
// turned into hypertext documents at build time by the writer's own HTML import (the `helpdoc` tool).
#pragma once

#include <string>
#include <vector>

namespace helpdoc {

struct Options {
    // The pages in their order; the first is the cover page and the contents page, and gives the document its
    // title.
    std::vector<std::string> Pages;
    // Seconds each page stays in a slide show before the next (0: no slide show). The last page leads back to
    // the cover page.
    int SlideSeconds = 0;
};

struct Result {
    bool Ok = false;
    // Why the document was not written: a page that could not be read, a link to a page that is not among the
    // pages, the file that could not be written.
    std::vector<std::string> Errors;
};

// Imports the pages into a new document, points the links between them at the imported pages, keeps each
// page's file name (without its folder) as its import name, and saves the document to Output. Nothing is
// written when a page or a link fails.
Result BuildDocument(const Options &options, const std::string &output);

} // namespace helpdoc
