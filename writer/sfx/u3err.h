// TFErr, the report window of the writer: the import dialog's page report, and in licence mode the editor of an
// ebook's licence statement whose OK packs the ebook (progress shown, "&Stop" cancels).
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
namespace sfxpack {
class TEbookPackageBuild;
}

class TFErr : public QDialog {
    Q_OBJECT
public:
    explicit TFErr(QWidget *parent = nullptr);
    ~TFErr() override;

    QLabel *Label1 = nullptr, *Memo1 = nullptr;
    QPushButton *BLoad = nullptr, *Bsave = nullptr, *Button1 = nullptr, *BInterrompi = nullptr, *Bcopy = nullptr;
    QTextEdit *MemoPr = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    // F1: the writer's help; unset, F1 does nothing.
    std::function<void()> ShowDialogHelp;
    // The package build the OK of licence mode starts (unset: report mode, OK only closes).
    std::unique_ptr<sfxpack::TEbookPackageBuild> Build;
    // Why the last build failed ("" when it did not fail or was stopped).
    std::string BuildError;

    // Licence mode: the statement loaded from LicenseFile without its start line, to be kept in CodePage (the
    // book's).
    void EnterLicenseMode(const std::string &licenseFile, int codePage);

    void Button1Click();
    void BInterrompiClick();
    void BloadClick();
    void BSaveClick();
    void BcopyClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
};

// The whole licence step of an ebook build: TFErr in licence mode, shown modally through RunModal (unset: its own
// exec). True when Target now holds the new package; a stop or a failure leaves Target as it was (a failure is told).
bool EditEbookLicense(QWidget *parent, const std::string &utilsFolder, const std::string &stubFile,
                      const std::string &documentFile, int codePage, const std::string &target,
                      const std::function<int(QDialog &)> &runModal, const std::function<void()> &showDialogHelp);
