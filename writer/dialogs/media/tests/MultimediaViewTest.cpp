// The multimedia dialog offscreen with a fake player and fake choosers: a clip chosen and played, a GIF ending the
// dialog with its result, and an existing generic object showing only its own tab; rendered into the build folder.
#include "writer/dialogs/media/MultimediaView.h"
#include "document/VekObjects.h"
#include "document/uVekorderedTreeView.h"
#include "foundation/ImageView.h"
#include "foundation/PropListStream.h"
#include "foundation/tests/Rendered.h"
#include "foundation/u3propListView.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/CodePages.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/media/tests/MediaFixture.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"
#include "writer/dialogs/tests/ModalDialogs.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

using namespace media;

namespace {

using MultimediaView = testing_support::MediaFixture;

TEST_F(MultimediaView, ChosenVideoShowsItsSizeAndPlays)
{
    TVekoggetto *film = clip("holiday film.avi");
    TMultimediaHost host;
    host.ChooseEmbeddedFile = [&] { return film; };
    host.CustomOffered = true;
    std::string copy;
    {
        TFmultimedia dialog(b.doc, host, nullptr);
        dialog.Prepare();
        EXPECT_EQ(dialog.windowTitle(), "Insert multimedia object");
        EXPECT_TRUE(dialog.Tabs->isTabVisible(2));
        EXPECT_TRUE(dialog.CBinfinite->isChecked());
        dialog.show();
        EXPECT_FALSE(dialog.SizePanel->isVisible()) << "audio shows no size";
        QTest::mouseClick(dialog.BFile, Qt::LeftButton);
        EXPECT_EQ(dialog.BFile->text(), "holiday film.avi");
        EXPECT_TRUE(dialog.SizePanel->isVisible());
        QTest::mouseClick(dialog.BPlay, Qt::LeftButton);
        ASSERT_EQ(players.made.size(), 1u);
        EXPECT_EQ(players.made[0]->state, TMediaState::Playing);
        copy = dialog.Model.TempCopy();
        EXPECT_TRUE(std::filesystem::exists(copy));
        EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "multimedia"));
        dialog.CBinfinite->setChecked(false);
        dialog.ELoops->setValue(2);
        QTest::mouseClick(dialog.BOk, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), kResultOk);
        ASSERT_TRUE(dialog.Model.Created);
        EXPECT_EQ(vek::Media(*dialog.Model.Created).Subtype(), vek::MediaType::Video);
        EXPECT_EQ(vek::Media(*dialog.Model.Created).Loops(), 2);
    }
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(MultimediaView, GifEndsTheDialogThroughItsEntry)
{
    TVekoggetto *anim = clip("spin.gif");
    TMultimediaHost host;
    host.ChooseEmbeddedFile = [&] { return anim; };
    prompts.expectMessage(kGifNote);
    testing_support::WhenShown<TFmultimedia>([](TFmultimedia &d) { d.BFile->click(); });
    std::unique_ptr<TVekoggetto> created;
    EXPECT_EQ(RunMultimediaDialog(b.doc, nullptr, host, &created), kResultGif);
    EXPECT_FALSE(created);
}

TEST_F(MultimediaView, CustomPrototypeFillsTheGrid)
{
    testing_support::DocumentBuilder library;
    library.component("Counter", {}, {{"Start", "2"}, {"Step", "2"}});
    TMultimediaHost host;
    host.Library = &library.doc;
    host.CustomOffered = true;
    TFmultimedia dialog(b.doc, host, nullptr);
    dialog.Prepare();
    dialog.Tabs->setCurrentIndex(2);
    // The library's tree: its root with the component.
    ASSERT_EQ(dialog.Prototypes->topLevelItemCount(), 1);
    QTreeWidgetItem *root = dialog.Prototypes->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), "Counter");
    dialog.Prototypes->setCurrentItem(root);
    EXPECT_EQ(dialog.Grid->count(), 0) << "the root is no prototype";
    dialog.Prototypes->setCurrentItem(root->child(0));
    ASSERT_EQ(dialog.Grid->count(), 2);
    dialog.Grid->PropAt(1)->Value = "5";
    dialog.resize(760, 460);
    dialog.show();
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "multimedia_custom"));
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    ASSERT_TRUE(dialog.Model.Created);
    const auto values = ReadPropertyList(dialog.Model.Created->PrimaryBytes());
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].Name, "step");
    EXPECT_EQ(values[1].Text, "5");
    EXPECT_EQ(vek::Media(*dialog.Model.Created).Subtype(), vek::MediaType::Instance);
}

// A custom component's value is the book's text (the program hides the menu item that inserts one, so the dialog is
// driven here): typed into the grid's value column of a windows-1251, a windows-1250 and a windows-1252 book, a
// Russian, a Polish and a Japanese text is kept as the book's bytes where its code page holds it, and otherwise
// refused as it is typed, with the letters named, and the value stays as it was.
TEST_F(MultimediaView, ATypedValueIsKeptInTheBooksCodePageOrRefused)
{
    testing_support::DocumentBuilder library;
    library.component("Sign", {}, {{"Caption", "1"}});
    TMultimediaHost host;
    host.Library = &library.doc;
    host.CustomOffered = true;
    for (const char *charset : {"windows-1251", "windows-1250", "windows-1252"})
        for (const char *utf8 : {"Мой сад", "Łódź nocą", "東京"}) {
            SCOPED_TRACE(std::string(charset) + " " + utf8);
            const QString text = QString::fromUtf8(utf8);
            b.doc.SetCharSet(charset);
            const plat::CodePageText bytes = CodecOf(&b.doc).Encode(text);
            TFmultimedia dialog(b.doc, host, nullptr);
            dialog.Prepare();
            dialog.Tabs->setCurrentWidget(dialog.CustomTab);
            dialog.resize(760, 460);
            dialog.show();
            const auto found = dialog.Prototypes->findItems("Sign", Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1);
            dialog.Prototypes->setCurrentItem(found.front());
            ASSERT_EQ(dialog.Grid->count(), 1);
            // A click in the value column of the row opens its editor.
            const QRect row = dialog.Grid->visualItemRect(dialog.Grid->item(0));
            QTest::mouseClick(dialog.Grid->viewport(), Qt::LeftButton, {},
                              QPoint(dialog.Grid->Divider() + 20, row.center().y()));
            QLineEdit *editor = dialog.Grid->EditBox();
            ASSERT_TRUE(editor->isVisible());
            const std::size_t prompted = prompts.seen().size();
            if (!bytes.ok())
                prompts.expect({.kind = testing_support::ScriptedPrompter::Kind::Message});
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(editor->text(), bytes.ok() ? text : QString());
            QTest::keyClick(editor, Qt::Key_Return);
            EXPECT_TRUE(prompts.finished());
            if (!bytes.ok()) {
                ASSERT_EQ(prompts.seen().size(), prompted + 1);
                const std::string said = prompts.seen().back().text;
                EXPECT_EQ(said.rfind("The property's value cannot hold these letters: ", 0), 0u) << said;
                EXPECT_NE(said.find(plat::spacedLetters(bytes.lacking).toStdString()), std::string::npos) << said;
            }
            QTest::mouseClick(dialog.BOk, Qt::LeftButton);
            ASSERT_TRUE(dialog.Model.Created);
            const auto values = ReadPropertyList(dialog.Model.Created->PrimaryBytes());
            ASSERT_EQ(values.size(), 1u);
            EXPECT_EQ(values[0].Text, bytes.ok() ? bytes.bytes : std::string());
        }
}

// A prototype chosen in the tree is selected and shown again at the next insertion; the library button opens in
// the library's folder.
TEST_F(MultimediaView, ChosenPrototypeComesBackAtTheNextInsertion)
{
    QTemporaryDir dir;
    testing_support::DocumentBuilder library;
    library.component("Plain", {}, {{"Text", "1"}});
    const ObjectId counterId = library.component("Counter", {}, {{"Start", "2"}, {"Step", "2"}})->Id();
    const std::string file = dir.filePath("parts.cus").toStdString();
    ASSERT_TRUE(TVeksetEditor(library.doc).SaveToFile(file));
    TMultimediaHost host;
    host.Library = &library.doc;
    host.CustomOffered = true;
    const auto itemOf = [](TFmultimedia &dialog, const char *caption) -> QTreeWidgetItem * {
        const auto found = dialog.Prototypes->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    };
    {
        TFmultimedia first(b.doc, host, nullptr);
        first.Prepare();
        EXPECT_EQ(first.Grid->count(), 0);
        QTreeWidgetItem *counter = itemOf(first, "Counter");
        ASSERT_NE(counter, nullptr);
        first.Prototypes->setCurrentItem(counter);
        ASSERT_EQ(first.Grid->count(), 2);
        prompts.expectFiles({});
        QTest::mouseClick(first.BLibrary, Qt::LeftButton);
        ASSERT_FALSE(prompts.seen().empty());
        EXPECT_EQ(prompts.seen().back().folder, dir.path().toStdString());
        EXPECT_EQ(first.Grid->count(), 2) << "a cancelled library choice keeps the prototype";
    }
    TFmultimedia again(b.doc, host, nullptr);
    again.Prepare();
    EXPECT_EQ(again.Model.Prototype, library.doc.Objects().ObjectById(counterId));
    EXPECT_EQ(again.Prototypes->currentItem(), itemOf(again, "Counter"));
    EXPECT_EQ(again.Grid->count(), 2);
    again.Tabs->setCurrentWidget(again.CustomTab);
    again.resize(760, 460);
    again.show();
    EXPECT_TRUE(SaveRendering(again.grab().toImage(), "multimedia_remembered_prototype"));
}

// A component taken from a library written in another code page than the book's: chosen as a user does (the
// "Library" button's file, a click on the component in the tree, OK), its name, its HTML template and its property
// names come into the book as the same letters in the book's code page (the template names the property, so both
// stay one), or the import is refused whole with the letters named and nothing in the book changes. The library
// keeps its code page as any hypertext does: its character set.
TEST_F(MultimediaView, AComponentFromALibraryOfAnotherCodePageKeepsItsLettersOrIsRefused)
{
    struct Case {
        const char *library;
        const char *name;
        const char *property;
        const char *html; // the template; "!ReCP:<property>!" is appended
        const char *book;
    };
    const Case cases[] = {
        {"windows-1251", "Кнопка", "Надпись", "<b>Привет, ", "windows-1251"},
        {"windows-1251", "Кнопка", "Надпись", "<b>Привет, ", "windows-1250"},
        {"windows-1251", "Кнопка", "Надпись", "<b>Привет, ", "windows-1252"},
        {"windows-1250", "Zażółć", "Treść", "<i>Gęślą jaźń: ", "windows-1250"},
        {"windows-1250", "Zażółć", "Treść", "<i>Gęślą jaźń: ", "windows-1251"},
        {"windows-1250", "Zażółć", "Treść", "<i>Gęślą jaźń: ", "windows-1252"},
        // Letters both code pages hold at other bytes: the euro sign is 0x88 in windows-1251, 0x80 in the others.
        {"windows-1251", "Cena €", "Kwota €", "<b>€ ", "windows-1252"},
        {"windows-1250", "Cena €", "Kwota €", "<b>€ ", "windows-1251"},
    };
    QTemporaryDir dir;
    int made = 0;
    TVekset library; // one for the run, as the program's: each library file chosen is read into it
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.library) + " library into a " + c.book + " book: " + c.name);
        const QString name = QString::fromUtf8(c.name), property = QString::fromUtf8(c.property);
        const QString html = QString::fromUtf8(c.html) + "!ReCP:" + property + "!";
        // The library, written in its own code page and saved as a ".cus" file.
        const std::string file = dir.filePath(QString("parts%1.cus").arg(++made)).toStdString();
        {
            testing_support::DocumentBuilder library;
            library.doc.SetCharSet(c.library);
            const plat::TextCodec in(CodePageOf(&library.doc));
            TVekoggetto *component = library.component(in.Encode(name).bytes, {}, {{in.Encode(property).bytes, "1"}});
            testing_support::DocumentBuilder::setNotes(component, in.Encode(html).bytes);
            ASSERT_TRUE(TVeksetEditor(library.doc).SaveToFile(file));
        }
        testing_support::DocumentBuilder book;
        book.doc.SetCharSet(c.book);
        const plat::TextCodec out(CodePageOf(&book.doc));
        const plat::CodePageText all = out.Encode(name + html + property);
        TMultimediaHost host;
        host.Library = &library;
        host.CustomOffered = true;
        TFmultimedia dialog(book.doc, host, nullptr);
        dialog.Prepare();
        dialog.Tabs->setCurrentWidget(dialog.CustomTab);
        dialog.resize(760, 460);
        ASSERT_TRUE(testing_support::ShowActive(dialog));
        prompts.expectFiles({file});
        QTest::mouseClick(dialog.BLibrary, Qt::LeftButton);
        const auto found = dialog.Prototypes->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << "the tree shows the name in the library's code page";
        dialog.Prototypes->scrollToItem(found.front());
        QTest::mouseClick(dialog.Prototypes->viewport(), Qt::LeftButton, {},
                          dialog.Prototypes->visualItemRect(found.front()).center());
        ASSERT_EQ(dialog.Grid->count(), 1);
        if (!all.ok())
            prompts.expect({.kind = testing_support::ScriptedPrompter::Kind::Message});
        const std::size_t prompted = prompts.seen().size();
        QTest::mouseClick(dialog.BOk, Qt::LeftButton);
        EXPECT_TRUE(prompts.finished());
        std::vector<TVekoggetto *> components;
        book.doc.Objects().ForEachLive([&](TVekoggetto &o) {
            if (o.Kind == custom)
                components.push_back(&o);
        });
        if (!all.ok()) {
            ASSERT_EQ(prompts.seen().size(), prompted + 1);
            const std::string said = prompts.seen().back().text;
            EXPECT_EQ(said.rfind("This hypertext cannot hold these letters: ", 0), 0u) << said;
            for (const QChar letter : all.lacking)
                EXPECT_NE(said.find(QString(letter).toStdString()), std::string::npos) << said;
            EXPECT_NE(said.find(plat::codePageCharsetName(CodePageOf(&book.doc))), std::string::npos) << said;
            EXPECT_TRUE(components.empty()) << "nothing of the component came in";
            EXPECT_FALSE(dialog.Model.Created);
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays for another choice or Cancel";
            continue;
        }
        EXPECT_EQ(dialog.result(), kResultOk);
        ASSERT_EQ(components.size(), 1u);
        TVekoggetto &kept = *components.front();
        EXPECT_EQ(kept.DisplayName(), out.Encode(name).bytes);
        EXPECT_EQ(DisplayText(kept), name);
        EXPECT_EQ(out.Decode(kept.AttributeText()), html);
        const std::string data = kept.PrimaryBytes();
        const auto definitions = ReadPropertyList(std::string_view(data).substr(4));
        ASSERT_EQ(definitions.size(), 1u);
        EXPECT_EQ(out.Decode(definitions[0].Name), property);
        ASSERT_TRUE(dialog.Model.Created);
        EXPECT_EQ(vek::Media(*dialog.Model.Created).Played(), static_cast<std::int32_t>(kept.Id()));
        const auto values = ReadPropertyList(dialog.Model.Created->PrimaryBytes());
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(out.Decode(values[0].Name).compare(property, Qt::CaseInsensitive), 0)
            << "the instance names its property as the book's component does";
    }
}

// An existing generic object: its HTML editor works on the main document, starts its main-object reference at the
// object's main object, asks the host for another and OK keeps the one chosen.
TEST_F(MultimediaView, GenericObjectKeepsItsMainObject)
{
    InstallTextBoxFactory();
    InstallBoxEditing();
    InstallTextEditor();
    TVekoggetto *page = b.page("Applet page", "Text.");
    TVekoggetto *other = b.page("Other page", "More.");
    TVekoggetto *object = b.make(multiMedia, static_cast<int>(vek::MediaType::Plugin));
    vek::MediaEdit(*object).SetPlayed(page->Id());
    std::vector<std::pair<int, std::int32_t>> asked;
    TMultimediaHost host;
    host.PickReference = [&](int subtype, std::int32_t &value) {
        asked.emplace_back(subtype, value);
        value = static_cast<std::int32_t>(other->Id());
    };
    TFmultimedia dialog(b.doc, host, object);
    dialog.Prepare();
    EXPECT_EQ(dialog.Html->MainVekset(), &b.doc);
    EXPECT_EQ(dialog.Html->Model().MainObject(), static_cast<std::int32_t>(page->Id()));
    ASSERT_TRUE(testing_support::ShowActive(dialog));
    QTest::mouseClick(dialog.Html->BMainObject, Qt::LeftButton);
    EXPECT_EQ(asked, (std::vector<std::pair<int, std::int32_t>>{
                         {wrapper::RefMainObject, static_cast<std::int32_t>(page->Id())}}));
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), kResultOk);
    EXPECT_EQ(vek::Media(*object).Played(), static_cast<std::int32_t>(other->Id()));
    EXPECT_TRUE(object->Secondary()) << "the inserted reference is code to keep";
}

// The rows naming objects: their names in the grid, the preview of the selected row (a page, the "Edit file..."
// button of an embedded file, a picture) only while "Preview" is on, and editing a row through the choosers.
TEST_F(MultimediaView, ObjectRowsShowTheirPreviews)
{
    QTemporaryDir dir;
    TVekoggetto *page = b.page("Next page", "Read on.");
    TVekoggetto *file = clip("song.mid");
    TVekoggetto *logo = pictures_test::registeredPicture(b.doc, dir.path().toStdString(), "logo", 30, 20);
    TVekoggetto *prototype = b.component("Card", {}, {{"Target", "6"}, {"Sound", "8"}, {"Icon", "7"}});
    TVekoggetto *instance =
        b.instance(prototype->Id(),
                   {{"Target", std::to_string(page->Id())}, {"Sound", std::to_string(file->Id())}, {"Icon", "-1"}});
    std::vector<TVekoggetto *> edited;
    TMultimediaHost host;
    host.EditFile = [&](TVekoggetto &f) { edited.push_back(&f); };
    host.PickPicture = [&](TVekoggetto *) {
        TVekPictureResult chosen;
        chosen.Existing = logo;
        return std::optional<TVekPictureResult>(std::move(chosen));
    };
    WriteOption(kPreviewOption, "1");
    TFmultimedia dialog(b.doc, host, instance);
    dialog.Prepare();
    dialog.resize(760, 460);
    dialog.show();
    EXPECT_TRUE(dialog.LibraryPanel->isHidden());
    ASSERT_EQ(dialog.Grid->count(), 3); // icon, sound, target
    const auto row = [&](const char *name) {
        for (int i = 0; i < dialog.Grid->count(); ++i)
            if (dialog.Grid->PropAt(i)->Name == name)
                return i;
        return -1;
    };
    struct Case {
        const char *row;
        bool pageShown, buttonShown, pictureShown;
    };
    const Case cases[] = {{"Target", true, false, false}, {"Sound", false, true, false}, {"Icon", false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        dialog.Grid->setCurrentRow(row(c.row));
        EXPECT_EQ(dialog.PreviewPage->isVisible(), c.pageShown);
        EXPECT_EQ(dialog.BEditFile->isVisible(), c.buttonShown);
        EXPECT_EQ(dialog.PreviewPicture->isVisible(), c.pictureShown);
    }
    EXPECT_EQ(dialog.Grid->DoGetName(std::to_string(page->Id())), "Next page");
    dialog.Grid->setCurrentRow(row("Sound"));
    QTest::mouseClick(dialog.BEditFile, Qt::LeftButton);
    EXPECT_EQ(edited, std::vector<TVekoggetto *>{file});

    // Choosing the icon shows it; with "Preview" off nothing is shown.
    dialog.Grid->setCurrentRow(row("Icon"));
    dialog.Grid->DoEdit(*dialog.Grid->PropAt(row("Icon")));
    EXPECT_EQ(dialog.Grid->PropAt(row("Icon"))->Value, std::to_string(logo->Id()));
    EXPECT_TRUE(dialog.PreviewPicture->isVisible());
    EXPECT_EQ(dialog.PreviewPicture->Picture().Width(), 30);
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "multimedia_custom_preview"));
    dialog.CBpreview->setChecked(false);
    EXPECT_FALSE(dialog.PreviewPicture->isVisible());

    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), kResultOk);
    const auto values = ReadPropertyList(instance->PrimaryBytes());
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].Name, "icon");
    EXPECT_EQ(values[0].Text, std::to_string(logo->Id()));
}

// The clip's alternative picture shows in its preview, and "No image" empties it.
TEST_F(MultimediaView, AlternativePictureShowsInItsPreview)
{
    QTemporaryDir dir;
    TVekoggetto *logo = pictures_test::registeredPicture(b.doc, dir.path().toStdString(), "logo", 30, 20);
    TMultimediaHost host;
    host.PickPicture = [&](TVekoggetto *) {
        TVekPictureResult chosen;
        chosen.Existing = logo;
        return std::optional<TVekPictureResult>(std::move(chosen));
    };
    TFmultimedia dialog(b.doc, host, nullptr);
    dialog.Prepare();
    EXPECT_TRUE(dialog.ImagePreview->Picture().Empty());
    QTest::mouseClick(dialog.BImage, Qt::LeftButton);
    EXPECT_EQ(dialog.ImagePreview->Picture().Width(), 30);
    dialog.show();
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "multimedia_alternative_picture"));
    QTest::mouseClick(dialog.BNoImage, Qt::LeftButton);
    EXPECT_TRUE(dialog.ImagePreview->Picture().Empty());
}

} // namespace
