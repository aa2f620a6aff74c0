// The words an author types into the dialogs of the real Penmoor window, kept in the code page of the book's
// character set: a page's title and export name, the hypertext's title, a picture's alternative text, a floating
// frame's name, a comment's note, a pop-up link's window name, a keyword renamed in the keywords window and the
// licence statement of the book's ebook package, each given a Russian, a Polish and a Japanese text in a
// windows-1251, a windows-1250 and a windows-1252 book. Pasted into the field and confirmed, a text the code page
// holds is kept, and shows the same in the dialog, the lists and the status bar once the book was saved and opened
// again; one it cannot hold is refused with a message naming its letters, and the field, and the book, keep what
// they held. A book that kept the text is exported to HTML and RTF, and the programs a reader has (w3m, pandoc,
// LibreOffice) show the same letters; the site has a file named as the export name, and the package's stub shows
// the statement as typed. The export prefix, kept in Windows-1252 whatever the book's character set, has a table
// of its own.
#include "document/VekObjects.h"
#include "document/uVekListView.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "platform/CodePages.h"
#include "platform/ProgramFolder.h"
#include "testing/DocumentBuilder.h"
#include "testing/OfficeConvert.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "write/VeksetEditor.h"
#include "writer/app/tests/ExportDriving.h"
#include "writer/app/tests/LinkDialogDriving.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/links/InsertObjectModel.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/pages/FloatingFrameView.h"
#include "writer/dialogs/pages/KeywordsView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/panels/WindowAttributesPanel.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"
#include "writer/dialogs/search/SearchWindowView.h"
#include "writer/options/uDocumentOptionsView.h"
#include "writer/sfx/u3err.h"
#include "writer/sfx/uSfxPackage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;
namespace fs = std::filesystem;

// What every field holds before the author types: Western letters every code page has.
const QString kBefore = QStringLiteral("Garden");
// What the page properties say when an export name is typed for the cover page.
const std::string kCoverNameWarning =
    "Please use instead \"Hypertext >Current hypertext properties\", second tab, \"Cover file name (Html)\" to "
    "change the file name for the Cover page / Home page, and keep this box blank!!";
// A Russian name for the book's file: none of its letters is one of Windows-1252's.
const std::string kRussianBook = "\xD0\x9C\xD0\xBE\xD0\xB9 \xD1\x81\xD0\xB0\xD0\xB4.vek"; // Мой сад.vek

class KeptFieldsWindow : public StartedWriterTest {
protected:
    KeptFieldsWindow() : StartedWriterTest("kept/book.vek") {}
    QTemporaryDir files;

    std::string folder() const { return fs::path(book).parent_path().string(); }
    static std::string utils() { return plat::programFolder("penmoor") + sfxpack::kUtilsFolder + "/"; }
    std::string package() const { return folder() + "/book.exe"; }

    // The cover opens with a pop-up link and holds a picture, a floating frame and a comment, and carries a keyword;
    // every field the test types into holds kBefore.
    void makeBook(const std::string &charset)
    {
        DocumentBuilder b;
        TVekoggetto *cover = b.page("Garden");
        TVekoggetto *inside = b.page("Inside", "Inside text.");
        QImage bitmap(80, 60, QImage::Format_RGB32);
        bitmap.fill(Qt::darkGreen);
        const QString file = files.path() + "/meadow.bmp";
        ASSERT_TRUE(bitmap.save(file, "BMP"));
        TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(file.toStdString());
        ASSERT_NE(picture, nullptr);
        TVekoggetto *placed = b.placed(static_cast<std::int32_t>(picture->Number));
        vek::PlacedPictureEdit(*placed).SetName("Garden");
        TVekoggetto *floating = b.floatingFrame("Garden", inside->Id(), 160, 80);
        TVekoggetto *comment = b.element(static_cast<int>(vek::ElementType::TextElement), -1);
        DocumentBuilder::setData(comment, AnnotationStream("Author", "Garden"));
        TVekoggetto *popup = b.jump(inside->Id(), static_cast<int>(vek::WindowMode::Popup));
        vek::SpecialLinkEdit(*popup).SetWindowName("Garden");
        const TVekoggetto *garden = b.named(keyword, "Garden");
        const vek::PageEdit places(*cover);
        for (int i = 0; i < TFKeywordsModel::kPlaces; ++i)
            places.SetKeyword(i, -1);
        places.SetKeyword(0, static_cast<std::int32_t>(garden->Id() & 0xFFFFFF));
        using testing_support::tag;
        DocumentBuilder::setText(cover, "<$" + testing_support::hex(popup->Id()) + ">Go<%> Words " + tag(placed->Id()) +
                                            " " + tag(floating->Id()) + " " + tag(comment->Id()) + " end.");
        vek::PageEdit(*cover).SetExportName(kBefore.toStdString() + ".htm");
        b.doc.Header().setTitle("Garden");
        b.doc.SetCharSet(charset);
        // The ebook package's parts beside the program, the statement as the author left it last time.
        fs::create_directories(utils());
        fs::copy_file(PM_SPOOLIX, utils() + sfxpack::kStubFile, fs::copy_options::overwrite_existing);
        std::ofstream(utils() + sfxpack::kReaderFile, std::ios::binary) << "#!/bin/sh\n"; // never started here
        std::ofstream(utils() + sfxpack::kLicenseFile, std::ios::binary) << "a=Glassleaf.exe /INIT old.vek\r\n"
                                                                         << kBefore.toStdString();
        fs::remove(package());
        fs::create_directories(folder());
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    }

    template <class T> T *only()
    {
        const QList<T *> found = form->findChildren<T *>();
        EXPECT_EQ(found.size(), 1) << typeid(T).name();
        return found.isEmpty() ? nullptr : found.front();
    }
    // What the status bar's last panel says.
    QString statusPanel() { return form->findChild<QLabel *>("StatusPanel3")->text(); }

    // A field of a dialog: how the author opens the dialog, the field in it, its Ok button, the holder its refusal
    // names, what is kept of a text the code page holds, and the names a list of the dialog shows.
    struct Field {
        const char *name;
        std::function<void()> open;
        std::function<QWidget *(QDialog &)> field;
        std::function<QPushButton *(QDialog &)> ok;
        const char *holder;
        std::function<QString(const QString &)> kept = [](const QString &typed) { return typed; };
        std::function<QStringList(QDialog &)> listed;
        // What is pasted for a text (kBefore included), and a warning a kept one brings as it is typed.
        std::function<QString(const QString &)> typed = [](const QString &text) { return text; };
        std::string warns;
    };
    // A field of Hypertext > Current hypertext properties, by its object name.
    Field propertiesField(const char *name, const char *objectName, const char *holder)
    {
        return {name,
                [this] {
                    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Hypertext",
                                                                   "Current hypertext &properties..."));
                },
                [objectName](QDialog &d) { return d.findChild<QLineEdit *>(objectName); },
                [](QDialog &d) {
                    for (QPushButton *b : d.findChildren<QPushButton *>())
                        if (b->text() == "&Ok" && b->isVisible())
                            return b;
                    return static_cast<QPushButton *>(nullptr);
                },
                holder};
    }
    std::vector<Field> fields()
    {
        const auto pageProperties = [this] {
            pageBox().setFocus();
            QTest::keyClick(form.get(), Qt::Key_F11, Qt::ControlModifier);
        };
        const auto pageOk = [](QDialog &d) { return static_cast<TFpropTesto &>(d).BOk; };
        return {
            {"page title", pageProperties, [](QDialog &d) { return static_cast<TFpropTesto &>(d).ETitolo; }, pageOk,
             "The page's title"},
            // The cover's export name: a file of that name leads to the cover (an HTML name, or Ok warns).
            {.name = "page's export name",
             .open = pageProperties,
             .field = [](QDialog &d) { return static_cast<TFpropTesto &>(d).EAlias; },
             .ok = pageOk,
             .holder = "The page's export name",
             .typed = [](const QString &text) { return text + ".htm"; },
             .warns = kCoverNameWarning},
            propertiesField("hypertext title", "title", "The hypertext's title"),
            {"picture's alternative text",
             [this] {
                 QWidget *picture = only<TMyyImage>();
                 fromMenuOf(picture, QPoint(picture->width() - 4, picture->height() - 4), "&Image properties...");
             },
             [](QDialog &d) { return static_cast<TFPropImm &>(d).AltText; },
             [](QDialog &d) { return static_cast<TFPropImm &>(d).BOk; }, "The picture's alternative text"},
            {"floating frame's name", [this] { fromMenuOf(only<TMyyFloating>(), QPoint(2, 2), "&Properties..."); },
             [](QDialog &d) { return static_cast<TFFloat &>(d).EName; },
             [](QDialog &d) { return static_cast<TFFloat &>(d).BOk; }, "The frame's name"},
            {"comment's note",
             [this] {
                 QWidget *comment = only<TMyyBelPanel>();
                 fromMenuOf(comment, comment->rect().center(), "&Properties...");
             },
             [](QDialog &d) { return static_cast<TFcommenti &>(d).MNote; },
             [](QDialog &d) { return static_cast<TFcommenti &>(d).BOk; }, "The note"},
            // A window name serves a script: its blanks are kept as "_", which leaves the book's letters an
            // identifier no question is asked about. The "Close window" tab lists the names of the book's windows.
            {"pop-up link's window name", [this] { fromMenuOf(&pageBox(), linkPoint(), "&Link properties..."); },
             [](QDialog &d) { return static_cast<TFLinkSpec &>(d).Fin->Form()->Enome; },
             [](QDialog &d) { return static_cast<TFLinkSpec &>(d).BOk; }, "The window's name",
             [](const QString &typed) { return QString(typed).replace(' ', '_'); },
             [](QDialog &d) {
                 auto &links = static_cast<TFLinkSpec &>(d);
                 QTabBar *tabs = links.Kinds->tabBar();
                 const int closeTab = links.Kinds->indexOf(links.PageOf(TFLinkSpecModel::Tab::CloseWindow));
                 QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(closeTab).center());
                 QTest::keyClick(links.CBclose, Qt::Key_Down, Qt::AltModifier);
                 QStringList names;
                 for (int i = 0; i < links.CBclose->count(); ++i)
                     names << links.CBclose->itemText(i);
                 links.CBclose->hidePopup();
                 return names;
             }},
        };
    }

    static QString textOf(QWidget *field)
    {
        if (auto *line = qobject_cast<QLineEdit *>(field))
            return line->text();
        return static_cast<QPlainTextEdit *>(field)->toPlainText();
    }

    // Opens the field's dialog the author's way and runs Act on it inside the dialog's own loop.
    void inDialog(const Field &f, const std::function<void(QDialog &, QWidget *)> &act)
    {
        bool shown = false;
        const auto ran = testing_support::WhenModalShown<QDialog>(form.get(), [&](QDialog &dialog) {
            shown = true;
            QWidget *field = f.field(dialog);
            ASSERT_NE(field, nullptr);
            act(dialog, field);
            if (dialog.isVisible())
                dialog.reject();
        });
        ASSERT_TRUE(testing_support::ShowActive(*form));
        f.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran() && !QApplication::activeModalWidget(); }, 30000));
        ASSERT_TRUE(shown);
    }

    // File > "Save SFX .exe ebook" as the author works it (the package's name chosen in the file dialog, the
    // prompter's here), Act run on the licence dialog inside its own loop.
    void inLicenseDialog(const std::function<void(TFErr &)> &act)
    {
        bool shown = false;
        const auto ran = testing_support::WhenModalShown<TFErr>(form.get(), [&](TFErr &dialog) {
            shown = true;
            act(dialog);
        });
        ASSERT_TRUE(testing_support::ShowActive(*form));
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&File", "Save SFX .exe ebook"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran() && !QApplication::activeModalWidget(); }, 60000));
        ASSERT_TRUE(shown);
    }
    // What the package's stub tells the person who runs it (no display: on the terminal, as its own tests read
    // it), the statement declined so that nothing is installed.
    std::string shownByPackage() const
    {
        const std::string tmp = folder() + "/run-tmp";
        fs::create_directories(tmp);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("TMPDIR", QString::fromStdString(tmp));
        run.setProcessEnvironment(env);
        run.setStandardInputFile(QProcess::nullDevice());
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QString::fromStdString(package()), {});
        EXPECT_TRUE(run.waitForFinished(60000)) << "the package did not end";
        EXPECT_NE(run.exitCode(), 0) << "declined, the package installs nothing";
        return run.readAll().toStdString();
    }

    // The author selects what Field holds and pastes Text over it.
    static void pasteOver(QWidget *field, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    // The last message refuses the letters Text lacks in Charset's code page, naming Holder.
    void expectRefused(const std::string &holder, const plat::CodePageText &bytes, const char *charset,
                       std::size_t prompted)
    {
        ASSERT_EQ(prompts->seen().size(), prompted + 1);
        const std::string said = prompts->seen().back().text;
        EXPECT_EQ(said.rfind(holder + " cannot hold these letters: ", 0), 0u) << said;
        EXPECT_NE(said.find(plat::spacedLetters(bytes.lacking).toStdString()), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("Its code page, ") + charset), std::string::npos) << said;
    }

    // Hypertext > Keywords... in the window, on the page being edited: the keywords window, shown. (The menu rather
    // than Ctrl+K: after the dialogs before it no window of the offscreen platform is active to take a shortcut.)
    TFKeywords &openKeywords()
    {
        EXPECT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Hypertext", "&Keywords..."));
        TFKeywords *shown = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                shown = form->findChild<TFKeywords *>();
                return shown && shown->isVisible();
            },
            60000));
        return *shown;
    }
    // A click on the keyword Caption in the global list of Window.
    static QListWidgetItem *clickKeyword(TFKeywords &window, const QString &caption)
    {
        const QList<QListWidgetItem *> found = window.VekListViewKW->findItems(caption, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << caption.toStdString();
        if (found.size() != 1)
            return nullptr;
        QTest::mouseClick(window.VekListViewKW->viewport(), Qt::LeftButton, {},
                          window.VekListViewKW->visualItemRect(found.front()).center());
        return window.VekListViewKW->item(window.VekListViewKW->currentRow());
    }
    // The keyword the cover carries, renamed in place as the author renames it: clicked, F2, Text pasted over its
    // caption, Enter.
    void renameKeyword(const QString &text)
    {
        TFKeywords &window = openKeywords();
        ASSERT_NE(clickKeyword(window, kBefore), nullptr);
        QTest::keyClick(window.VekListViewKW, Qt::Key_F2);
        auto *editor = window.VekListViewKW->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << "the keyword's caption is not being edited";
        pasteOver(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate takes the caption once the key has been handled, from the event loop.
        const QPointer<QLineEdit> open(editor);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 60000));
    }
    // The captions of a list of the keywords window.
    static QStringList captions(const QListWidget &list)
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.item(i)->text();
        return out;
    }

    // The HTML and RTF exports of a book that kept Text, read by the programs a reader has: each shows the page's
    // words, and where it shows them, its title and the picture's alternative text, as the same letters.
    void checkExports(const QString &text, const std::string &charset, const std::string &html, const std::string &rtf)
    {
        const std::string letters = text.toStdString();
        const std::string words = "end. " + letters;
        const auto expectIn = [](const std::string &shown, const std::string &part, const char *reader) {
            EXPECT_NE(shown.find(part), std::string::npos) << reader << " shows no \"" << part << "\" in:\n" << shown;
        };
        ASSERT_NE(exportdriving::readAll(html).find("charset=" + charset), std::string::npos);
        const QString declared = QString::fromStdString(charset), page = QString::fromStdString(html);

        // w3m in the charset the page declares: the words, the picture by its alternative text, the title.
        const std::string w3m =
            exportdriving::runTool("w3m", {"-I", declared, "-O", "UTF-8", "-cols", "1000", "-dump", page});
        expectIn(w3m, words, "w3m");
        expectIn(w3m, "Go Words " + letters, "w3m");
        const std::string w3mTitle =
            exportdriving::runTool("w3m", {"-I", declared, "-O", "UTF-8", "-o", "ext_halfdump=1", "-halfdump", page});
        expectIn(w3mTitle, "<title_alt title=\"" + letters, "w3m");

        // pandoc reads UTF-8: the page turned into it from the charset it declares.
        const std::string utf8 = folder() + "/page-utf8.html";
        std::ofstream(utf8, std::ios::binary) << exportdriving::runTool("iconv", {"-f", declared, "-t", "UTF-8", page});
        const std::string pandoc = exportdriving::runTool(
            "pandoc", {"-f", "html", "-t", "plain", "--wrap=none", QString::fromStdString(utf8)});
        // The title as pandoc reads it from the head: a template of the title alone.
        const std::string titleOnly = folder() + "/title.plain";
        std::ofstream(titleOnly) << "$title$\n";
        const std::string pandocTitle =
            exportdriving::runTool("pandoc", {"-f", "html", "-t", "plain", "--template",
                                              QString::fromStdString(titleOnly), QString::fromStdString(utf8)});
        // (pandoc joins the head's title and the page's "title" meta line, which the export writes as well.)
        expectIn(pandocTitle.substr(0, pandocTitle.find('\n')), letters, "pandoc's title");
        expectIn(pandoc, words, "pandoc");
        expectIn(pandoc, "[" + letters + "]", "pandoc");
        const std::string pandocRtf =
            exportdriving::runTool("pandoc", {"-f", "rtf", "-t", "plain", "--wrap=none", QString::fromStdString(rtf)});
        expectIn(pandocRtf, words, "pandoc (RTF)");

        // LibreOffice, started once for both files (named apart: it names what it writes after them).
        const std::string staged = folder() + "/office";
        fs::remove_all(staged);
        fs::create_directories(staged);
        fs::copy_file(html, staged + "/page.htm");
        fs::copy_file(rtf, staged + "/book.rtf");
        const std::vector<std::string> office = testing_support::OfficeConvert(
            std::vector<std::string>{staged + "/page.htm", staged + "/book.rtf"}, "txt:Text (encoded):UTF8", staged);
        ASSERT_EQ(office.size(), 2u);
        expectIn(exportdriving::readAll(office[0]), words, "LibreOffice (HTML)");
        expectIn(exportdriving::readAll(office[1]), words, "LibreOffice (RTF)");
    }
};

} // namespace

TEST_F(KeptFieldsWindow, EachFieldKeepsWhatItsBookCanHoldAndRefusesTheRestAloud)
{
    const QString texts[] = {QString::fromUtf8("Мой сад"), QString::fromUtf8("Łódź nocą"), QString::fromUtf8("東京")};
    for (const char *charset : {"windows-1251", "windows-1250", "windows-1252"}) {
        const int codePage = plat::codePageOfCharset(charset);
        for (const QString &text : texts) {
            SCOPED_TRACE(std::string(charset) + " " + text.toStdString());
            const plat::CodePageText bytes = plat::TextCodec(codePage).Encode(text);
            makeBook(charset);
            form = StartEditingWriter(book);
            ASSERT_TRUE(testing_support::ShowActive(*form));

            for (const Field &f : fields()) {
                SCOPED_TRACE(f.name);
                const std::size_t prompted = prompts->seen().size();
                if (!bytes.ok())
                    prompts->expect({.kind = ScriptedPrompter::Kind::Message});
                else if (!f.warns.empty())
                    prompts->expectMessage(f.warns);
                inDialog(f, [&](QDialog &dialog, QWidget *field) {
                    EXPECT_EQ(textOf(field), f.typed(kBefore));
                    pasteOver(field, f.typed(text));
                    EXPECT_EQ(textOf(field), f.typed(bytes.ok() ? text : kBefore));
                    QTest::mouseClick(f.ok(dialog), Qt::LeftButton);
                });
                EXPECT_TRUE(prompts->finished());
                if (!bytes.ok())
                    expectRefused(f.holder, bytes, charset, prompted);
            }
            {
                SCOPED_TRACE("keyword");
                const std::size_t prompted = prompts->seen().size();
                if (!bytes.ok())
                    prompts->expect({.kind = ScriptedPrompter::Kind::Message});
                renameKeyword(text);
                EXPECT_TRUE(prompts->finished());
                if (!bytes.ok())
                    expectRefused("The keyword", bytes, charset, prompted);
                TFKeywords &window = *form->findChild<TFKeywords *>();
                EXPECT_EQ(captions(*window.VekListViewKW), QStringList{bytes.ok() ? text : kBefore});
                EXPECT_EQ(captions(*window.KeyList), QStringList{bytes.ok() ? text : kBefore});
            }
            {
                // File > Save SFX .exe ebook: the statement pasted in the licence dialog and Ok (the package is
                // made), or refused at once (the dialog is then left with Escape: no package).
                SCOPED_TRACE("licence statement");
                prompts->expectFiles({package()});
                const std::size_t prompted = prompts->seen().size() + 1;
                if (!bytes.ok())
                    prompts->expect({.kind = ScriptedPrompter::Kind::Message});
                else
                    prompts->expectMessage(sfxpack::PackageWrittenText(package()));
                inLicenseDialog([&](TFErr &dialog) {
                    EXPECT_EQ(dialog.Memo2->toPlainText(), kBefore);
                    pasteOver(dialog.Memo2, text);
                    EXPECT_EQ(dialog.Memo2->toPlainText(), bytes.ok() ? text : kBefore);
                    if (bytes.ok())
                        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
                    else
                        QTest::keyClick(&dialog, Qt::Key_Escape);
                });
                EXPECT_TRUE(prompts->finished());
                if (!bytes.ok())
                    expectRefused("The licence statement", bytes, charset, prompted);
                // The package's stub shows the person who runs it the statement as typed.
                EXPECT_EQ(fs::exists(package()), bytes.ok());
                if (bytes.ok()) {
                    const std::string shown = shownByPackage();
                    EXPECT_NE(shown.find(text.toStdString()), std::string::npos) << shown;
                }
            }
            if (bytes.ok()) {
                EXPECT_EQ(
                    vek::Page(*form->Document().Objects().GetObject(testoHtml, form->Document().CoverPage())).Title(),
                    bytes.bytes);
                EXPECT_EQ(form->Document().Header().title(), bytes.bytes);
                // The page's words end with the text too, for the exports to show.
                ASSERT_TRUE(testing_support::ShowActive(*form));
                pageBox().setFocus();
                QTest::keyClick(&pageBox(), Qt::Key_End, Qt::ControlModifier);
                QGuiApplication::clipboard()->setText(" " + text);
                QTest::keyClick(&pageBox(), Qt::Key_V, Qt::ControlModifier);
            }

            ASSERT_TRUE(testing_support::ShowActive(*form));
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
            ASSERT_FALSE(form->Document().Modified);
            form.reset();

            // Opened again, each dialog shows what was kept: the text, or what the field held before; so do the
            // lists that name it and the status bar.
            const QString shown = bytes.ok() ? text : kBefore;
            form = StartEditingWriter(book);
            ASSERT_TRUE(testing_support::ShowActive(*form));
            for (const Field &f : fields()) {
                SCOPED_TRACE(std::string(f.name) + " after reopening");
                const QString kept = f.kept(f.typed(bytes.ok() ? text : kBefore));
                inDialog(f, [&](QDialog &dialog, QWidget *field) {
                    EXPECT_EQ(textOf(field), kept);
                    if (f.listed) {
                        EXPECT_EQ(f.listed(dialog), QStringList{kept});
                    }
                });
            }
            {
                // The licence dialog opens on the statement kept (it lives beside the program, in the book's code
                // page); Escape leaves it.
                SCOPED_TRACE("licence statement after reopening");
                prompts->expectFiles({package()});
                inLicenseDialog([&](TFErr &dialog) {
                    EXPECT_EQ(dialog.Memo2->toPlainText(), shown);
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                });
                EXPECT_TRUE(prompts->finished());
            }
            {
                SCOPED_TRACE("keyword after reopening");
                TFKeywords &window = openKeywords();
                EXPECT_EQ(captions(*window.VekListViewKW), QStringList{shown});
                EXPECT_EQ(captions(*window.KeyList), QStringList{shown});
                ASSERT_NE(clickKeyword(window, shown), nullptr);
                EXPECT_EQ(window.CBListaPag->text(), "Pages containing \"" + shown + "\"");
                window.close();
            }
            {
                // The search window, Glassleaf's too: its keyword list, the keyword looked up by its last word, and
                // the pages that carry it, by their titles.
                SCOPED_TRACE("search window after reopening");
                ASSERT_TRUE(testing_support::ShowActive(*form));
                ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Search", "Search by &keyword..."));
                TFcerca *search = form->SearchDialog();
                ASSERT_NE(search, nullptr);
                ASSERT_TRUE(QTest::qWaitFor([search] { return search->isVisible(); }, 60000));
                EXPECT_EQ(captions(*search->VekListViewKW), QStringList{shown});
                pasteOver(search->Edit1, shown);
                QTest::keyClick(search->Edit1, Qt::Key_Return);
                EXPECT_EQ(search->VekListViewKW->currentRow(), 0);
                EXPECT_EQ(captions(*search->VekListViewPag), QStringList{shown});
                EXPECT_EQ(search->Label3->text(), "Pages containing \"" + shown + "\"");
                search->close();
            }
            {
                // The pages' list of the link dialog names the cover by its title.
                SCOPED_TRACE("link dialog after reopening");
                ASSERT_TRUE(testing_support::ShowActive(*form));
                QStringList pages;
                ASSERT_TRUE(linkdialog_driving::WithLinkDialog(
                    [&] {
                        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Hypertext",
                                                                       "All h&ypertext pages..."));
                    },
                    [&](TFCollega &d) {
                        for (int i = 0; i < d.VekListView1->topLevelItemCount(); ++i)
                            pages << d.VekListView1->topLevelItem(i)->text(0);
                    }));
                EXPECT_TRUE(pages.contains(shown)) << pages.join(", ").toStdString();
            }
            // The status bar names the page the caret is on, and the floating frame clicked.
            ASSERT_TRUE(testing_support::ShowActive(*form));
            QTest::mouseClick(&pageBox(), Qt::LeftButton, {}, pageBox().rect().bottomLeft() + QPoint(20, -20));
            EXPECT_TRUE(statusPanel().startsWith("Text: \"" + shown + "\"")) << statusPanel().toStdString();
            QTest::mouseClick(only<TMyyFloating>(), Qt::LeftButton, {}, QPoint(2, 2));
            EXPECT_TRUE(statusPanel().contains("; \"" + shown + "\"")) << statusPanel().toStdString();

            if (bytes.ok()) {
                SCOPED_TRACE("exports");
                const std::string words = "end. " + bytes.bytes;
                const std::string html = exportdriving::exportInto(*form, "HTML", folder() + "/site", words);
                const std::string rtf = exportdriving::exportInto(
                    *form, "RTF (Word, Word Perfect, Publisher, ...): one file only", folder() + "/rtf", "\\rtf1");
                checkExports(text, charset, html, rtf);
                // The cover's export name is a file of the site, named as typed (a blank as "_"), leading to the
                // cover's own file.
                const fs::path named =
                    fs::path(folder()) / "site" / QString(text + ".htm").replace(' ', '_').toStdString();
                EXPECT_TRUE(fs::is_regular_file(named)) << named;
                EXPECT_NE(exportdriving::readAll(named.string()).find("URL=" + fs::path(html).filename().string()),
                          std::string::npos)
                    << exportdriving::readAll(named.string());
            }
            // The picture's hint on the page reads its alternative text as the dialog does.
            EXPECT_EQ(only<TMyyImage>()->toolTip(), bytes.ok() ? text : kBefore);
            form->SetModified(false);
            form.reset();
        }
    }
}

// The export prefix names the exported files and is kept in Windows-1252 whatever the book's character set (so a
// Cyrillic prefix is refused even in a windows-1251 book, and "Café" is kept in one whose code page lacks "é").
// The book saved as "Мой сад.vek" first: its name has no letter the prefix can hold, so it gives none, as an unnamed
// book has, not a run of "_". A prefix kept shows again after saving and opening, and names the site's files.
TEST_F(KeptFieldsWindow, TheExportPrefixKeepsWhatWindows1252HoldsWhateverTheBooksCodePage)
{
    const QString texts[] = {QString::fromUtf8("Мой сад"), QString::fromUtf8("Łódź nocą"), QString::fromUtf8("東京"),
                             QString::fromUtf8("Café")};
    const Field prefix = propertiesField("export prefix", "prefix", "The export prefix");
    const plat::TextCodec western(plat::kWesternCodePage);
    for (const char *charset : {"windows-1251", "windows-1250", "windows-1252"}) {
        SCOPED_TRACE(charset);
        makeBook(charset);
        form = StartEditingWriter(book);
        ASSERT_TRUE(testing_support::ShowActive(*form));

        // File > Save as..., the name pasted into the file dialog.
        const std::string renamed = folder() + "/" + kRussianBook;
        fs::remove(renamed);
        testing_support::WhenModalShown<QFileDialog>(form.get(), [&](QFileDialog &dialog) {
            auto *name = dialog.findChild<QLineEdit *>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            // It opens in the book's folder; the name is typed once the dialog has read the folder (in the
            // background) and picked the book's own name in its list.
            ASSERT_EQ(fs::path(dialog.directory().absolutePath().toStdString()), fs::path(folder()));
            auto *files = dialog.findChild<QListView *>("listView");
            ASSERT_NE(files, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([files] { return files->model()->rowCount(files->rootIndex()) > 0; }, 60000));
            ASSERT_TRUE(testing_support::ShowActive(dialog));
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            testing_support::TypeWords(name, QString::fromStdString(kRussianBook));
            // The name's completion list goes first, as a click beside it would close it.
            if (QWidget *completion = QApplication::activePopupWidget())
                QTest::keyClick(completion, Qt::Key_Escape);
            auto *buttons = dialog.findChild<QDialogButtonBox *>("buttonBox");
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        });
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&File", "Save &as..."));
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 30000));
        ASSERT_EQ(form->DocumentName(), renamed);
        EXPECT_EQ(form->Document().ExpPrefix(), "");
        inDialog(prefix, [](QDialog &, QWidget *field) { EXPECT_EQ(textOf(field), ""); });

        QString kept;
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString());
            const plat::CodePageText bytes = western.Encode(text);
            const std::size_t prompted = prompts->seen().size();
            if (!bytes.ok())
                prompts->expect({.kind = ScriptedPrompter::Kind::Message});
            inDialog(prefix, [&](QDialog &dialog, QWidget *field) {
                EXPECT_EQ(textOf(field), kept);
                pasteOver(field, text);
                EXPECT_EQ(textOf(field), bytes.ok() ? text : kept);
                QTest::mouseClick(prefix.ok(dialog), Qt::LeftButton);
            });
            EXPECT_TRUE(prompts->finished());
            if (!bytes.ok()) {
                expectRefused(prefix.holder, bytes, "windows-1252", prompted);
                // Whatever the book's character set: no other one is offered for the letters.
                EXPECT_EQ(prompts->seen().back().text.find("set the hypertext's character set"), std::string::npos)
                    << prompts->seen().back().text;
            } else {
                kept = text;
            }
            EXPECT_EQ(form->Document().ExpPrefix(), western.Encode(kept).bytes);
        }
        ASSERT_EQ(kept, QString::fromUtf8("Café"));

        ASSERT_TRUE(testing_support::ShowActive(*form));
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(form->Document().Modified);
        form.reset();
        form = StartEditingWriter(renamed);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        inDialog(prefix, [&](QDialog &, QWidget *field) { EXPECT_EQ(textOf(field), kept); });

        // The site's files carry the prefix in lower case, as typed otherwise: the style sheet and the inside
        // page's file.
        const std::string site = folder() + "/site";
        exportdriving::exportInto(*form, "HTML", site, "Inside text.");
        for (const char *file : {"café_style.css", "café_000001.htm"})
            EXPECT_TRUE(fs::is_regular_file(fs::path(site) / file)) << file;
        form->SetModified(false);
        form.reset();
    }
}
