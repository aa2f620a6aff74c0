/*
 * Builds an ebook package in two stages on two threads. Begin rewrites the licence file, makes a
 * work folder and hands the three files to TZipJob, whose worker runs ZipFiles. Progress and the
 * result return as queued Qt calls, so the owner's thread needs a running event loop. After a good
 * zip, finish joins stub, frame and zip through WritePackage, then removes the work folder and
 * calls OnDone. The stop flag is atomic because both threads use it; running_ and lastPercent_
 * stay with the owner's thread.
 */
#include "writer/sfx/uSfxPackage.h"

#include "platform/CodePages.h"
#include "platform/ReplacingFile.h"
#include "writer/sfx/uSpoolixPackage.h"

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace sfxpack {

// The bare name is enough because ZipFiles stores entries without their folder. "/books/My
// Book.ebk" ends the line in "/INIT My Book.ebk"; the blank needs no quotes, as ParseAutoRun takes
// everything after the switch as one argument.
std::string AutoRunLine(const std::string &documentFile)
{
    return std::string("a=") + kReaderFile + " /INIT " + fs::path(documentFile).filename().string();
}

std::string CodePageLine(int codePage)
{
    return codePage == plat::kWesternCodePage ? std::string() : "c=" + plat::codePageCharsetName(codePage) + "\r\n";
}

std::string StatementOf(const std::string &licenseText)
{
    // A first line that is no start line is the author's.
    return licenseText.rfind("a=", 0) == 0 ? spoolix::SplitLicense(licenseText).statement : licenseText;
}

int StatementCodePage(const std::string &licenseText)
{
    // Zero stands for no named page, whether the start line is absent or the lookup yields none;
    // the return turns it into the default.
    const int named =
        licenseText.rfind("a=", 0) == 0 ? plat::codePageOfCharset(spoolix::SplitLicense(licenseText).charset) : 0;
    return named ? named : plat::kWesternCodePage;
}

bool WriteLicenseFile(const std::string &path, const std::string &documentFile, const std::string &statement,
                      int codePage)
{
    try {
        plat::ReplacingFile file(path, plat::ReplaceOptions{0644});
        // SplitLicense takes the first line as the start line and looks for "c=" only directly
        // after it, so the order of these parts is fixed.
        const std::string text = AutoRunLine(documentFile) + "\r\n" + CodePageLine(codePage) + statement;
        file.stream().writeBuffer(text.data(), text.size());
        file.commit();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

struct ZipProgressState {
    const std::function<void(double)> *progress;
    const std::atomic<bool> *stop;
};

void onProgress(zip_t *, double share, void *state)
{
    const auto *s = static_cast<ZipProgressState *>(state);
    if (*s->progress)
        (*s->progress)(share);
}

// A non-zero answer makes libzip abandon the zip_close in progress, which then reports failure.
int onCancel(zip_t *, void *state)
{
    return static_cast<ZipProgressState *>(state)->stop->load() ? 1 : 0;
}

} // namespace

std::string PackageWrittenText(const std::string &target)
{
    return "The ebook package was written: " + target;
}

// Adding a file only registers it; libzip reads and compresses the data inside zip_close. The
// files must stay in place until then, and both callbacks fire from that call, on the caller's
// thread.
bool ZipFiles(const std::string &zipFile, const std::vector<std::string> &files,
              const std::function<void(double)> &progress, const std::atomic<bool> &stop, std::string &error)
{
    int code = 0;
    zip_t *archive = zip_open(zipFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t zerr;
        zip_error_init_with_code(&zerr, code);
        error = "cannot make " + zipFile + ": " + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return false;
    }
    for (const std::string &file : files) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            error = "missing file: " + file;
            zip_discard(archive);
            return false;
        }
        zip_source_t *source = zip_source_file(archive, file.c_str(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, fs::path(file).filename().c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0) {
            error = "cannot add " + file + ": " + zip_strerror(archive);
            // A successful zip_file_add hands the source to the archive, so it is freed here only
            // when the add itself failed.
            if (source && index < 0)
                zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    ZipProgressState state{&progress, &stop};
    // 0.01 limits progress to steps of about one percent. The state may sit on the stack because
    // the callbacks end with zip_close.
    zip_register_progress_callback_with_state(archive, 0.01, onProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(archive, onCancel, nullptr, &state);
    if (zip_close(archive) != 0) {
        // zip_close fails alike for a stop and for a real error, so the flag decides the text. A
        // failed close also leaves the archive allocated, hence the discard.
        error = stop.load() ? std::string(kStoppedError) : "the zip failed: " + std::string(zip_strerror(archive));
        zip_discard(archive);
        std::error_code ec;
        fs::remove(zipFile, ec);
        return false;
    }
    return true;
}

bool WritePackage(const std::string &stubFile, const std::string &zipFile, const std::string &target,
                  std::string &error)
{
    std::error_code ec1, ec2;
    const std::uintmax_t stubSize = fs::file_size(stubFile, ec1);
    const std::uintmax_t zipSize = fs::file_size(zipFile, ec2);
    if (ec1 || ec2) {
        error = "cannot read " + (ec1 ? stubFile : zipFile);
        return false;
    }
    // Stub, 8 frame bytes and zip: 1000 + 8 + 500 gives 1508, which locate later compares with the
    // file's real size. The sum is 64-bit so that the test below can see a value too big for the
    // 32-bit field.
    const std::uint64_t total = std::uint64_t{stubSize} + 8 + zipSize;
    if (total > 0xFFFFFFFFull) {
        error = "the package would be larger than 4 GiB";
        return false;
    }
    try {
        plat::ReplacingFile out(target, plat::ReplaceOptions{0755, true});
        auto copy = [&](const std::string &file) {
            std::ifstream in(file, std::ios::binary);
            std::vector<char> buffer(1 << 20);
            while (in) {
                in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                if (in.gcount() > 0)
                    out.stream().writeBuffer(buffer.data(), static_cast<std::size_t>(in.gcount()));
            }
            if (in.bad())
                throw std::runtime_error("cannot read " + file);
        };
        copy(stubFile);
        out.stream().writeU32(static_cast<std::uint32_t>(total));
        out.stream().writeU32(0);
        copy(zipFile);
        out.commit();
    } catch (const std::exception &e) {
        error = e.what();
        return false;
    }
    return true;
}

TZipJob::TZipJob(QObject *parent) : QObject(parent) {}

TZipJob::~TZipJob()
{
    // Set before the join, or the owner would wait for the whole zip to finish.
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
}

void TZipJob::Start(const std::string &zipFile, const std::vector<std::string> &files)
{
    if (running_)
        return;
    // running_ is cleared by a queued call, so the finished thread may still be joinable here;
    // assigning a new thread over a joinable one ends the program.
    if (worker_.joinable())
        worker_.join();
    running_ = true;
    stop_ = false;
    lastPercent_ = -1;
    // Queued calls whose job has gone are dropped by Qt, as their context object is gone.
    worker_ = std::thread([this, zipFile, files] {
        std::string error;
        const bool ok = ZipFiles(
            zipFile, files,
            [this](double share) {
                const int percent = static_cast<int>(share * 100);
                QMetaObject::invokeMethod(
                    this,
                    [this, percent] {
                        if (percent != lastPercent_ && OnProgress)
                            OnProgress(lastPercent_ = percent);
                    },
                    Qt::QueuedConnection);
            },
            stop_, error);
        // The job waits for this thread before it goes, so `this` is alive here; the call itself runs later.
        QMetaObject::invokeMethod(
            this,
            [this, ok, error] {
                // Cleared before OnDone so that the handler may start the next job.
                running_ = false;
                if (OnDone)
                    OnDone(ok, error);
            },
            Qt::QueuedConnection);
    });
}

TEbookPackageBuild::TEbookPackageBuild(std::string utilsFolder, std::string stubFile, std::string documentFile,
                                       std::string target, int codePage, QObject *parent)
    : QObject(parent), utilsFolder_(std::move(utilsFolder)), stubFile_(std::move(stubFile)),
      documentFile_(std::move(documentFile)), target_(std::move(target)), codePage_(codePage)
{
    job_.OnProgress = [this](int percent) {
        if (OnProgress)
            OnProgress(percent);
    };
    job_.OnDone = [this](bool ok, const std::string &error) { finish(ok, error); };
}

TEbookPackageBuild::~TEbookPackageBuild()
{
    job_.Stop();
    if (!workFolder_.empty()) {
        std::error_code ec;
        fs::remove_all(workFolder_, ec);
    }
}

std::vector<std::string> TEbookPackageBuild::Files() const
{
    return {utilsFolder_ + kReaderFile, utilsFolder_ + kLicenseFile, documentFile_};
}

bool TEbookPackageBuild::Begin(const std::string &statement, std::string &error)
{
    if (!WriteLicenseFile(utilsFolder_ + kLicenseFile, documentFile_, statement, codePage_)) {
        error = "cannot write " + utilsFolder_ + kLicenseFile;
        return false;
    }
    // The zip is made in a folder of our own, never under a fixed name in the shared temporary folder.
    std::string pattern = (fs::temp_directory_path() / "penmoor-sfx-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself and makes the folder accessible to its owner
    // only; from here on pattern is the real path.
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder";
        return false;
    }
    workFolder_ = pattern;
    // finish rebuilds this same path from workFolder_ and target_, so both expressions must change
    // together. A target "/out/My Book.exe" gives "My Book.zip".
    job_.Start(workFolder_ + "/" + fs::path(target_).stem().string() + ".zip", Files());
    return true;
}

// Runs on the owner's thread through the job's queued OnDone, so the copying in WritePackage keeps
// that thread busy. The package is written before the folder goes, since the zip lies in it.
void TEbookPackageBuild::finish(bool ok, std::string error)
{
    const std::string zip = workFolder_ + "/" + fs::path(target_).stem().string() + ".zip";
    if (ok)
        ok = WritePackage(stubFile_, zip, target_, error);
    std::error_code ec;
    fs::remove_all(workFolder_, ec);
    workFolder_.clear();
    if (OnDone)
        OnDone(ok, error);
}

} // namespace sfxpack
