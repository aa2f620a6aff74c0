// helpdoc: builds a hypertext document from HTML pages.
//   helpdoc [--slides SECONDS] <output.vek> <cover page.html> [<page.html> ...]
#include "help/HelpDocument.h"
#include "platform/Services.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

// Turns the command line into helpdoc::Options, runs BuildDocument while the platform services are
// in scope, and prints each error it returns on stderr. The exit code is 0 for a written document,
// 1 for a failed build and 2 for wrong arguments.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    helpdoc::Options options;
    int i = 1;
    if (i + 1 < argc && std::string(argv[i]) == "--slides") {
        // atoi gives 0 for text that is no number, which BuildDocument takes as no slide show.
        options.SlideSeconds = std::atoi(argv[i + 1]);
        i += 2;
    }
    // An output and at least one page must remain: for "--slides 6 out.vek a.html" argc is 5 and i
    // is 3, which is just enough.
    if (argc - i < 2) {
        std::fprintf(stderr, "usage: %s [--slides SECONDS] <output.vek> <cover page.html> [<page.html> ...]\n",
                     argv[0]);
        return 2;
    }
    const std::string output = argv[i++];
    for (; i < argc; ++i)
        options.Pages.emplace_back(argv[i]);
    plat::Services services;
    plat::ScopedServices scope(services);
    const helpdoc::Result result = helpdoc::BuildDocument(options, output);
    for (const std::string &error : result.Errors)
        std::fprintf(stderr, "helpdoc: %s\n", error.c_str());
    return result.Ok ? 0 : 1;
}
