/*
 * Finds a function in a shared library loaded on demand, trying candidate files in order until one
 * yields the symbol.
 */
#include "platform/ProgramModule.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdlib>
#include <filesystem>

namespace plat {

std::vector<std::string> programModulePaths(const std::string &file, const std::string &exePath,
                                            const std::string &installPrefix)
{
    const std::filesystem::path bin = std::filesystem::path(exePath).parent_path();
    return {(bin.parent_path() / "lib/corvane" / file).string(),
            (std::filesystem::path(installPrefix) / "lib/corvane" / file).string()};
}

void *resolveProgramModule(const std::string &file, const char *symbol, std::string &why)
{
    why = "not found";
    std::vector<std::string> paths =
        programModulePaths(file, QCoreApplication::applicationFilePath().toStdString(), PM_INSTALL_PREFIX);
    // The override only goes to the front; the usual places are still tried after it.
    if (const char *folder = std::getenv("PM_MODULES"); folder && *folder)
        paths.insert(paths.begin(), (std::filesystem::path(folder) / file).string());
    for (const std::string &path : paths) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        // Destroying a QLibrary does not unload its library, so the returned address outlives this
        // object.
        QLibrary library(QString::fromStdString(path));
        if (QFunctionPointer function = library.resolve(symbol))
            return reinterpret_cast<void *>(function);
        // The last loader message is kept and the search goes on. Success does not clear it, so
        // judge by the pointer.
        why = library.errorString().toStdString();
    }
    return nullptr;
}

} // namespace plat
