// Writing an ebook package: the licence statement with its start line, the zip of the reader, the statement and
// the document (libzip, deflate level 9, progress and stop), and the package file itself: the stub, the total
// length, a zero word, then the zip. Writer only; the stub that reads it is uSpoolixPackage.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sfxpack {

// The folder beside the writer with what a package is made of, and its three files.
constexpr const char *kUtilsFolder = "DazudEdoze";
constexpr const char *kStubFile = "Spoolix.exe";
constexpr const char *kReaderFile = "Glassleaf.exe";
constexpr const char *kLicenseFile = "!!licenseE.txt";

// "a=Glassleaf.exe /INIT " + the document's file name without its folder.
std::string AutoRunLine(const std::string &documentFile);
// The statement is kept in the code page of its book. Other than Windows-1252, a line after the start line names
// it ("c=windows-1251"), so the stub shows the same letters the author typed.
std::string CodePageLine(int codePage);
// The statement the author edits: the licence file's text without its start line (a first line that is no start
// line is the author's and stays) and without the line naming its code page.
std::string StatementOf(const std::string &licenseText);
// The code page of the statement of a licence file: the one its code-page line names, else Windows-1252.
int StatementCodePage(const std::string &licenseText);
// Writes the licence file (start line, the code-page line, then the statement in CodePage) through a temporary
// file renamed over it.
bool WriteLicenseFile(const std::string &path, const std::string &documentFile, const std::string &statement,
                      int codePage);

// Zips Files, in this order and under their file names, into ZipFile (created anew) with deflate level 9.
// Progress gets the share done (0 to 1) from the thread that zips; Stop, once set, cancels. False with Error when
// a file is missing, the zip fails or it was stopped (ZipFile is then removed).
bool ZipFiles(const std::string &zipFile, const std::vector<std::string> &files,
              const std::function<void(double)> &progress, const std::atomic<bool> &stop, std::string &error);
constexpr const char *kStoppedError = "Stopped.";
// The last word of a build, in the status bar and a message: where the package was written (a UTF-8 path).
std::string PackageWrittenText(const std::string &target);

// Writes Target as the stub's bytes, the package length, four zero bytes and the zip's bytes, through a temporary
// file beside Target that is renamed over it once complete (mode 0755). False with Error, Target untouched, when
// anything fails or the package would pass 4 GiB.
bool WritePackage(const std::string &stubFile, const std::string &zipFile, const std::string &target,
                  std::string &error);

// Runs ZipFiles on a worker thread. The percentage and the end come back as queued calls on the thread of the
// job's owner; Stop cancels. The thread is joined when the job goes.
class TZipJob : public QObject {
    Q_OBJECT
public:
    explicit TZipJob(QObject *parent = nullptr);
    ~TZipJob() override;

    std::function<void(int percent)> OnProgress;
    std::function<void(bool ok, const std::string &error)> OnDone;

    void Start(const std::string &zipFile, const std::vector<std::string> &files);
    void Stop() { stop_ = true; }
    bool Running() const { return running_; }

private:
    std::atomic<bool> stop_{false};
    bool running_ = false;
    int lastPercent_ = -1;
    std::thread worker_;
};

// One package build once the author accepted the statement: the licence file rewritten, the zip made in a
// private folder on a worker thread, and the package written over Target only when the zip is complete. A stopped
// or failed zip leaves Target as it was.
class TEbookPackageBuild : public QObject {
    Q_OBJECT
public:
    // UtilsFolder holds the reader and the licence file (ends with "/"); StubFile is the stub program; CodePage is
    // the book's, which the statement is written in.
    TEbookPackageBuild(std::string utilsFolder, std::string stubFile, std::string documentFile, std::string target,
                       int codePage, QObject *parent = nullptr);
    ~TEbookPackageBuild() override;

    std::function<void(int percent)> OnProgress;
    // The end: True when Target now holds the new package.
    std::function<void(bool ok, const std::string &error)> OnDone;

    // Writes the statement and starts the zip; False with Error when it cannot start (OnDone is not called then).
    bool Begin(const std::string &statement, std::string &error);
    void Stop() { job_.Stop(); }
    bool Running() const { return job_.Running(); }
    // The files zipped, in order.
    std::vector<std::string> Files() const;

private:
    void finish(bool ok, std::string error);

    std::string utilsFolder_, stubFile_, documentFile_, target_, workFolder_;
    int codePage_;
    TZipJob job_;
};

} // namespace sfxpack
