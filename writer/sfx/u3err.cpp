/*
 * A dialog that shows an import report until EnterLicenseMode turns it into the licence editor of
 * an ebook package. EditEbookLicense switches the mode, hands the form a Build and runs it
 * modally. The main button then sends the edited text to Build->Begin, and the dialog stays open
 * until OnDone reports the outcome. Success accepts the dialog; a failure leaves its text in
 * BuildError, which EditEbookLicense shows once the dialog has closed.
 */
#include "writer/sfx/u3err.h"

#include "foundation/uMsgDir.h"
#include "platform/Prompter.h"
#include "platform/ReplacingFile.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "writer/sfx/uSfxPackage.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps line ends and code-page bytes as they are in the file. A file that cannot be
// opened gives an empty string, just as an empty file does.
std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

TFErr::TFErr(QWidget *parent) : QDialog(parent)
{
    setObjectName("FErr");
    setWindowTitle("Win Help import report:");
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel("Imported pages:", this);
    Memo1 = new QLabel(this);
    Memo1->setObjectName("Memo1");
    Memo1->hide();
    MemoPr = new QTextEdit(this);
    MemoPr->setReadOnly(true);
    MemoPr->hide();
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName("Memo2");
    Memo2->setReadOnly(true);
    layout->addWidget(Label1);
    layout->addWidget(Memo1);
    layout->addWidget(MemoPr, 1);
    layout->addWidget(Memo2, 1);
    auto *buttons = new QHBoxLayout;
    BLoad = new QPushButton("&Load", this);
    Bsave = new QPushButton("&Save", this);
    Bcopy = new QPushButton("&Copy to clipboard", this);
    BInterrompi = new QPushButton("&Stop", this);
    Button1 = new QPushButton("&Ok", this);
    Button1->setDefault(true);
    // Button1 is left out, so it is the one button visible at first. EnterLicenseMode reveals Load
    // and Save, and Stop appears only while a build runs.
    for (QPushButton *b : {BLoad, Bsave, Bcopy, BInterrompi})
        b->hide();
    for (QPushButton *b : {BLoad, Bsave, Bcopy, BInterrompi, Button1})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BInterrompi, &QPushButton::clicked, this, [this] { BInterrompiClick(); });
    connect(BLoad, &QPushButton::clicked, this, [this] { BloadClick(); });
    connect(Bsave, &QPushButton::clicked, this, [this] { BSaveClick(); });
    connect(Bcopy, &QPushButton::clicked, this, [this] { BcopyClick(); });
    resize(520, 400);
}

TFErr::~TFErr() = default;

void TFErr::EnterLicenseMode(const std::string &licenseFile, int codePage)
{
    setWindowTitle("Ebook license");
    Label1->setText("Edit your license statement here:");
    Memo1->setText("");
    Memo1->show();
    BLoad->show();
    Bsave->show();
    Memo2->setReadOnly(false);
    Memo2->setBackgroundRole(QPalette::Base);
    // The statement is read in the code page it was written in and kept in the book's.
    const std::string license = readText(licenseFile);
    // StatementOf drops the start line, so the author edits only their own words; the build writes
    // a new start line. Byte E9 in a file marked 1252 shows as é, whatever the book's code page
    // is.
    Memo2->setPlainText(plat::TextCodec(sfxpack::StatementCodePage(license)).Decode(sfxpack::StatementOf(license)));
    keptText::Watch(
        Memo2, [codePage] { return codePage; }, "The licence statement");
}

void TFErr::Button1Click()
{
    // Without a Build there is nothing to pack, and the button just closes the dialog.
    if (!Build) {
        accept();
        return;
    }
    Build->OnProgress = [this](int percent) { Memo1->setText(QString::number(percent) + "% "); };
    Build->OnDone = [this](bool ok, const std::string &error) {
        Button1->setEnabled(true);
        BInterrompi->hide();
        if (ok) {
            accept();
        } else {
            // A stop the user asked for is no error: BuildError stays empty and no message box
            // follows.
            BuildError = error == sfxpack::kStoppedError ? std::string() : error;
            // The base class's reject closes at once, whereas this class's own would only ask for
            // another stop while Running() holds.
            QDialog::reject();
        }
    };
    // A statement loaded from a book of another code page may hold letters this book's cannot: the dialog stays.
    if (!keptText::AllHeld(this))
        return;
    // Disabled before Begin so that a second click cannot start another build; OnDone enables it
    // again.
    Button1->setEnabled(false);
    BInterrompi->show();
    BuildError.clear();
    std::string error;
    // The statement keeps the line ends of the file it came from.
    std::string statement;
    // For example, "One\nTwo" reaches Begin as "One\r\nTwo".
    for (const char c : keptText::Kept(Memo2, {}))
        statement += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // A build that cannot even start is sent through OnDone by hand, so the buttons are restored
    // and the dialog closes as after a later failure.
    if (!Build->Begin(statement, error))
        Build->OnDone(false, error);
}

void TFErr::BInterrompiClick()
{
    // The dialog closes once the zip has let go of its files.
    if (Build && Build->Running())
        Build->Stop();
    else
        QDialog::reject();
}

void TFErr::reject()
{
    // Escape or the close box while packing stops the zip first.
    if (Build && Build->Running())
        Build->Stop();
    else
        QDialog::reject();
}

void TFErr::BloadClick()
{
    plat::FileRequest request;
    request.kind = plat::FileRequest::Kind::Open;
    request.filter = "Text files (*.txt)|*.txt|All files|*.*";
    const std::vector<std::string> files = plat::prompter().files(request);
    // An empty list means no file was chosen, and the edited text stays.
    if (!files.empty())
        Memo2->setPlainText(plat::toQString(readText(files.front())));
}

void TFErr::BSaveClick()
{
    plat::FileRequest request;
    request.kind = plat::FileRequest::Kind::Save;
    request.filter = "Text files (*.txt)|*.txt|All files|*.*";
    request.defaultExt = "txt";
    const std::vector<std::string> files = plat::prompter().files(request);
    if (files.empty())
        return;
    try {
        plat::replaceFileWith(files.front(), keptText::Kept(Memo2, {}), {.createMode = 0666});
    } catch (const plat::StreamError &) {
        ShowErrorBox("Cannot write " + files.front());
    }
}

void TFErr::BcopyClick()
{
    // QPlainTextEdit copies only its selection, so everything is selected first; the text stays
    // selected afterwards.
    Memo2->selectAll();
    Memo2->copy();
}

void TFErr::keyPressEvent(QKeyEvent *event)
{
    // Only F1 without modifiers is taken here. Other keys must reach QDialog, whose Escape
    // handling leads to reject().
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (ShowDialogHelp)
            ShowDialogHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns true only when the dialog was accepted, which with a Build set means that packing
// succeeded. The folder must end with a separator, since the file name is appended directly.
bool EditEbookLicense(QWidget *parent, const std::string &utilsFolder, const std::string &stubFile,
                      const std::string &documentFile, int codePage, const std::string &target,
                      const std::function<int(QDialog &)> &runModal, const std::function<void()> &showDialogHelp)
{
    TFErr form(parent);
    form.ShowDialogHelp = showDialogHelp;
    form.EnterLicenseMode(utilsFolder + sfxpack::kLicenseFile, codePage);
    form.Build = std::make_unique<sfxpack::TEbookPackageBuild>(utilsFolder, stubFile, documentFile, target, codePage);
    const int result = runModal ? runModal(form) : form.exec();
    if (!form.BuildError.empty())
        ShowErrorBox("The ebook could not be packed: " + form.BuildError);
    return result == QDialog::Accepted;
}
