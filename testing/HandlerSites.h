// Where a running program binds its commands, as the page of commands prints it, and the check that each binding it
// names is in the source tree: its file exists and its function's name is written there.
#pragma once

#include "platform/CommandTable.h"
#include "testing/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace testing_support {

// The bindings' sites with their files relative to Root. The compiler names a file as it was given it: absolute,
// or relative to the build folder where a compiler cache hands it relative paths (ccache's base_dir).
inline std::map<std::string, plat::HandlerSite> SitesInTree(const plat::CommandHandlers &handlers,
                                                            const std::string &root = sourceDir())
{
    std::map<std::string, plat::HandlerSite> sites = handlers.Sites();
    const char *build = std::getenv("PM_BINARY_DIR");
    for (auto &[id, site] : sites) {
        if (build && !site.File.empty() && site.File.front() != '/')
            site.File = std::filesystem::path(std::string(build) + "/" + site.File).lexically_normal().string();
        if (site.File.rfind(root + "/", 0) == 0)
            site.File.erase(0, root.size() + 1);
    }
    return sites;
}

// Each site whose file is not under Root, or whose function is neither bound there by PM_CALLS as written nor has
// its name ("Back" of "model_.Back", "Click" of "TForm::Click") before a "(" there, as "<id>: <file> <function>".
inline std::vector<std::string> SitesNotInSource(const std::map<std::string, plat::HandlerSite> &sites,
                                                 const std::string &root = sourceDir())
{
    static const std::regex lastName(R"(([A-Za-z_]\w*)\W*$)");
    std::vector<std::string> wrong;
    for (const auto &[id, site] : sites) {
        QFile f(QString::fromStdString(root + "/" + site.File));
        std::smatch name;
        bool found =
            !site.File.empty() && f.open(QIODevice::ReadOnly) && std::regex_search(site.Function, name, lastName);
        if (found) {
            const std::string text = f.readAll().toStdString();
            const std::string bound = "PM_CALLS(" + site.Function;
            found = text.find(bound + ")") != std::string::npos || text.find(bound + ",") != std::string::npos ||
                    std::regex_search(text, std::regex("\\b" + name[1].str() + "\\s*\\("));
        }
        if (!found)
            wrong.push_back(id + ": " + site.File + " " + site.Function);
    }
    return wrong;
}

inline void ExpectHandlersInSource(const plat::CommandHandlers &handlers)
{
    EXPECT_EQ(SitesNotInSource(SitesInTree(handlers)), std::vector<std::string>{})
        << "a command's handler names a file or function the source tree does not have";
}

// Each command bound without its handler's name, as "<id>: <file> <function>": the page of the commands names the
// function that binds it there (a build function, a constructor, a binder of the window's parts), which runs none of
// its rows, where a reader looks for the one that does.
inline std::vector<std::string> RowsNamingTheirBinder(const plat::CommandHandlers &handlers)
{
    std::vector<std::string> binders;
    for (const auto &[id, site] : handlers.Sites())
        if (!site.Named)
            binders.push_back(id + ": " + site.File + " " + site.Function);
    return binders;
}

inline void ExpectRowsNameTheirHandlers(const plat::CommandHandlers &handlers)
{
    EXPECT_EQ(RowsNamingTheirBinder(handlers), std::vector<std::string>{})
        << "rows that name the function binding them in place of their handler";
}

} // namespace testing_support
