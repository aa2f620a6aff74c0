// spoolix: the program at the front of an ebook package. It finds the archive behind itself, shows the licence
// statement and, once the reader accepts it, extracts the archive (bounded in size) into a private folder and
// starts the program the statement's first line names there, with that line's switch and document as two
// arguments (no shell in between). Started from a desktop it asks in a window; without a display, on the terminal.
//   spoolix [--accept]    --accept answers Yes to the statement (on the terminal, without asking)
#include "platform/CodePages.h"
#include "writer/sfx/uSpoolixPackage.h"
#include "writer/sfx/uSpoolixTalk.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace spoolix {

namespace {

class TTerminalTalk final : public TInstallTalk {
public:
    explicit TTerminalTalk(bool accepted) : accepted_(accepted) {}

    bool Accept(const std::string &statement) override
    {
        std::cout << statement << std::flush;
        if (accepted_)
            return true;
        if (!::isatty(STDIN_FILENO))
            return false; // nobody to ask
        std::cout << "\nDo you accept this statement and go on? [y/N] " << std::flush;
        std::string answer;
        std::getline(std::cin, answer);
        return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
    }
    void Progress(std::uint64_t, std::uint64_t) override {}
    void Refused() override { std::cerr << "spoolix: not accepted: nothing installed\n"; }
    void Failed(const std::string &reason) override { std::cerr << "spoolix: " << reason << "\n"; }
    void Starting() override {}

private:
    bool accepted_;
};

} // namespace

std::unique_ptr<TInstallTalk> MakeTerminalTalk(bool accepted)
{
    return std::make_unique<TTerminalTalk>(accepted);
}

} // namespace spoolix

namespace {

std::string privateFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/spoolix-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return ::mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

// Unpacks the package Self and starts its program; returns only when that failed or was refused.
int install(spoolix::TInstallTalk &talk, const std::string &self)
{
    const auto fail = [&talk](const std::string &message, const std::string &folder = {}) {
        if (!folder.empty()) {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
        talk.Failed(message);
        return 1;
    };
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

    // The statement is in the code page of its book; the reader is shown its letters.
    const int codePage = plat::codePageOfCharset(license.charset);
    if (!talk.Accept(plat::toUtf8(license.statement, codePage ? codePage : plat::kWesternCodePage))) {
        talk.Refused();
        return 1;
    }

    const std::string folder = privateFolder();
    if (folder.empty())
        return fail("cannot make a folder to extract into");
    if (!spoolix::ExtractAll(self, *place, folder, error,
                             [&talk](std::uint64_t done, std::uint64_t total) { talk.Progress(done, total); }))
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
    talk.Starting();
    ::execv(program.c_str(), argvOut.data());
    return fail("cannot start " + run->program, folder);
}

} // namespace

int main(int argc, char **argv)
{
    // A file-size limit is a failed write that is reported and cleaned up, not a signal that kills the stub halfway
    // with its folder left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    bool accept = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--accept") {
            accept = true;
        } else {
            std::cerr << "spoolix: unknown argument " << argv[i] << " (usage: spoolix [--accept])\n";
            return 1;
        }
    }
    const std::unique_ptr<spoolix::TInstallTalk> talk =
        !accept && spoolix::HasDisplay() ? spoolix::MakeWindowTalk(argc, argv) : spoolix::MakeTerminalTalk(accept);
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
        talk->Failed("cannot find my own file");
        return 1;
    }
    return install(*talk, self);
}
