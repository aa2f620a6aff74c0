// spoolix: the program at the front of an ebook package. It finds the archive behind itself, shows the licence
// statement and, once the reader accepts it, extracts the archive (bounded in size) into a private folder and
// starts the program the statement's first line names there, with that line's switch and document as two
// arguments (no shell in between).
//   spoolix [--accept]    --accept answers Yes to the statement
#include "writer/sfx/uSpoolixPackage.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

int fail(const std::string &message, const std::string &folder = {})
{
    std::cerr << "spoolix: " << message << "\n";
    if (!folder.empty()) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    return 1;
}

std::string privateFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/spoolix-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return ::mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

bool accepted(bool acceptSwitch)
{
    if (acceptSwitch)
        return true;
    if (!::isatty(STDIN_FILENO))
        return false; // nobody to ask
    std::cout << "\nDo you accept this statement and go on? [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

} // namespace

int main(int argc, char **argv)
{
    bool accept = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--accept")
            accept = true;
        else
            return fail(std::string("unknown argument ") + argv[i] + " (usage: spoolix [--accept])");
    }
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec)
        return fail("cannot find my own file");

    std::string error;
    const auto place = spoolix::LocateZipInFile(self, error);
    if (!place)
        return fail(error);
    const auto entries = spoolix::ListEntries(self, *place, error);
    if (!entries)
        return fail(error);
    if (std::find(entries->begin(), entries->end(), spoolix::kLicenseEntry) == entries->end())
        return fail("the package holds no licence statement");

    // The statement is read and answered before anything is unpacked.
    const auto text = spoolix::ReadEntry(self, *place, spoolix::kLicenseEntry, spoolix::kMaxLicenseBytes, error);
    if (!text)
        return fail(error);
    const spoolix::TLicense license = spoolix::SplitLicense(*text);
    const auto run = spoolix::ParseAutoRun(license.autoRunLine);
    if (!run || !spoolix::IsSafeEntryName(run->program) || run->program == spoolix::kLicenseEntry ||
        std::find(entries->begin(), entries->end(), run->program) == entries->end())
        return fail("the package names no program of its own to start");

    std::cout << license.statement << std::flush;
    if (!accepted(accept))
        return fail("not accepted: nothing installed");

    const std::string folder = privateFolder();
    if (folder.empty())
        return fail("cannot make a folder to extract into");
    if (!spoolix::ExtractAll(self, *place, folder, error))
        return fail(error, folder);

    const std::string program = folder + "/" + run->program;
    if (::chmod(program.c_str(), 0700) != 0 || ::chdir(folder.c_str()) != 0)
        return fail("cannot start " + run->program, folder);
    std::vector<std::string> args{run->program};
    args.insert(args.end(), run->arguments.begin(), run->arguments.end());
    std::vector<char *> argvOut;
    for (std::string &a : args)
        argvOut.push_back(a.data());
    argvOut.push_back(nullptr);
    ::execv(program.c_str(), argvOut.data());
    return fail("cannot start " + run->program, folder);
}
