// The window's commands open the real dialogs: each command's dialog is caught where the window runs it modally
// (TMainForm::RunModal) and cancelled without touching the page, and some commands run end to end through the
// dialog (a picture, a link and a new table go into the page, a clip's and an annotation's change are one undo
// step each, a raw-HTML reference is picked through the link dialog, the style import
// finds its file through the window's file search, F1 reaches the window's help).
#include "writer/app/tests/HelpTestSupport.h"
#include "writer/app/tests/ObjectCommandsFixture.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekListView.h"
#include "edit/uVekTextEdit.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uOptionStore.h"
#include "objects/uMyyVisual.h"
#include "platform/ByteStream.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekTextAttributes.h"
#include "write/StyleTableEditor.h"
#include "write/VeksetEditor.h"
#include "writer/app/ObjectPopups.h"
#include "writer/app/WriterCommandHandlers.h"
#include "writer/app/tests/LinkToPage.h"
#include "writer/dialogs/choosers/ChooserDialogs.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/links/LinkExplorerView.h"
#include "writer/dialogs/links/NewHypertextView.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/media/MultimediaView.h"
#include "writer/dialogs/pages/ContentsView.h"
#include "writer/dialogs/pages/FloatingFrameView.h"
#include "writer/dialogs/pages/FrameSetEditorView.h"
#include "writer/dialogs/pages/KeywordsView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/pages/SlidesView.h"
#include "writer/dialogs/pages/SymbolTableView.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/dialogs/pictures/InsertImageView.h"
#include "writer/dialogs/styles/StyleDialogsView.h"
#include "writer/dialogs/tables/TableDialogsView.h"
#include "writer/options/uDocumentOptionsView.h"

#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <typeindex>

namespace {

QAction *actionNamed(QWidget &window, const QString &text)
{
    for (QAction *action : window.findChildren<QAction *>())
        if (action->text() == text)
            return action;
    return nullptr;
}

class DialogJoinTest : public DialogCatchingTest {
protected:
    void select(int para, int from, int to) { testing_support::SelectInBox(box(), para, from, to); }
};

} // namespace

TEST_F(DialogJoinTest, EachCommandOpensItsDialogAndCancelLeavesThePageAlone)
{
    openCatching({"Some words here.", "Second page."});
    struct Case {
        const char *name;
        QAction *action;
        std::type_index dialog;
        // Checks the window as it opens (the tab a command asks for).
        std::function<void(QDialog &)> check;
        bool needsSelection = false;
    };
    const auto tabIndex = [](int expected) {
        return [expected](QDialog &dialog) {
            auto *window = dynamic_cast<TFcommenti *>(&dialog);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->Tabs->currentIndex(), expected);
        };
    };
    const auto multimediaTab = [](bool custom) {
        return [custom](QDialog &dialog) {
            auto *window = dynamic_cast<TFmultimedia *>(&dialog);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->Tabs->currentWidget() == window->CustomTab, custom);
        };
    };
    const Case cases[] = {
        {"insert picture", objects().ImageButton, typeid(TFimmagini), {}},
        {"new table", objects().TableButton, typeid(TFnewTab), {}},
        {"multimedia", objects().AniButton, typeid(TFmultimedia), multimediaTab(false)},
        {"custom component", objects().Componentepersonalizzato1, typeid(TFmultimedia), multimediaTab(true)},
        {"html within text", objects().HtmlWithinText, typeid(TFcommenti), tabIndex(1)},
        {"annotation", objects().Annotations, typeid(TFcommenti), tabIndex(0)},
        {"open or close windows", objects().OpenCloseWindows, typeid(TFcommenti), tabIndex(3)},
        {"album", objects().Albumimmaginiefiles1, typeid(TFalbum), {}},
        {"new page", objects().NuovaPagina, typeid(TFCollega), {}},
        {"paste page from", objects().Incollapaginada1, typeid(TFCollega), {}},
        {"styles", form->Editing().Stili1, typeid(TFstili), {}},
        {"new from", form->NewFromAction, typeid(TFNewHyp), {}},
        {"search file", form->SearchFileAction, typeid(TFTrovaFile), {}},
        {"all pages", actionNamed(*form, "All h&ypertext pages..."), typeid(TFCollega), {}},
        {"link", form->Editing().LinkButton, typeid(TFCollega), {}, true},
        {"special link", form->Links->Collegamentospeciale1, typeid(TFLinkSpec), {}, true},
        {"floating frame", objects().FloatingButton, typeid(TFFloat), {}},
        {"page properties", objects().BpropPagina, typeid(TFpropTesto), {}},
        {"contents", objects().Indice1, typeid(TFindice), {}},
        {"symbol", form->Editing().SymbolItem, typeid(TFInsSym), {}},
        {"slides", objects().Slides1, typeid(TFslides), {}},
        {"frame set", objects().PropCorn, typeid(TFpropCorn), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.action, nullptr);
        if (c.needsSelection)
            select(0, 0, 4);
        else
            caret(0, 5);
        // Editing in a text box enables the text items.
        form->Editing().EditorEditStart(&box());
        const std::string before = tagged();
        const int depth = undoDepth();
        form->SetModified(false);
        ran.clear();
        owners.clear();
        answer = [&c](QDialog &dialog) {
            if (c.check)
                c.check(dialog);
            dialog.reject();
            return dialog.result();
        };
        c.action->trigger();
        settle();
        ASSERT_EQ(ran.size(), 1u);
        EXPECT_EQ(ran.front(), c.dialog);
        // The window manager keeps it in front of the window it belongs to.
        EXPECT_EQ(owners.front(), form.get());
        EXPECT_EQ(tagged(), before);
        EXPECT_EQ(undoDepth(), depth);
        EXPECT_FALSE(form->IsModified());
    }
}

// The document options' page and picture buttons run the window's link and pictures dialogs (cancelled: nothing
// chosen), and the window's error list shows its caption and errors.
TEST_F(DialogJoinTest, TheOptionsButtonsAndTheErrorListRunTheirDialogs)
{
    openCatching({"Words."});
    std::string title;
    int rows = -1;
    answer = [&](QDialog &dialog) {
        if (auto *options = dynamic_cast<writeroptions::TFopzHyp *>(&dialog)) {
            for (const char *button : {"coverBrowse", "pictureButton"})
                if (auto *b = options->findChild<QPushButton *>(button))
                    b->click();
            dialog.reject();
            return dialog.result();
        }
        if (dynamic_cast<TFCollega *>(&dialog) || dynamic_cast<TFimmagini *>(&dialog)) {
            dialog.reject();
            return dialog.result();
        }
        if (auto *list = dynamic_cast<TFlistErr *>(&dialog)) {
            title = dialog.windowTitle().toStdString();
            rows = list->ListaErr->count();
        }
        dialog.accept();
        return dialog.result();
    };
    actionNamed(*form, "Current hypertext &properties...")->trigger();
    OpenDialog<ErrorListDialog>(*form->DialogHost, {"Saving failed", {"first error", "second error"}});
    EXPECT_EQ(ran, (std::vector<std::type_index>{typeid(writeroptions::TFopzHyp), typeid(TFCollega), typeid(TFimmagini),
                                                 typeid(TFlistErr)}));
    EXPECT_EQ(title, "Saving failed");
    EXPECT_EQ(rows, 2);
}

// The page dialogs' colour buttons go through the window's colour dialog, which starts at the colour a system
// colour stands for, and the page password button opens the document options on their passwords tab.
TEST_F(DialogJoinTest, ThePageDialogsColourAndPasswordButtonsRunTheWindowsDialogs)
{
    openCatching({"Words."});
    // The dialog edits the page text the box shows, which the page host stores when it shows the page again.
    TVekoggetto *shown = box().Model().PageText;
    ASSERT_NE(shown, nullptr);
    vek::PageEdit(*shown).SetBackColor(0x102030);
    vek::PageEdit(*shown).SetTextColor(0x000000);
    testing_support::ScriptedPrompter prompter;
    prompter.expectColor(0x00FF00);     // the background
    prompter.expectColor(std::nullopt); // the text colour: cancelled
    prompter.expectColor(0x0000FF);     // a new floating frame's margin
    QString optionsTab;
    answer = [&](QDialog &dialog) {
        if (auto *properties = dynamic_cast<TFpropTesto *>(&dialog)) {
            properties->PageControl1->setCurrentWidget(properties->TabText);
            properties->BColoreSfondo->click();
            properties->BColoreTesto->click();
            properties->BPassword->click();
            properties->BOk->click();
            return dialog.result();
        }
        if (auto *options = dynamic_cast<writeroptions::TFopzHyp *>(&dialog))
            optionsTab = options->Tabs()->tabText(options->Tabs()->currentIndex());
        if (auto *floating = dynamic_cast<TFFloat *>(&dialog)) {
            floating->BColor->click();
            EXPECT_EQ(floating->Model.MarginColor, 0x0000FFu);
        }
        dialog.reject();
        return dialog.result();
    };
    caret(0, 2);
    form->Editing().EditorEditStart(&box());
    objects().BpropPagina->trigger();
    settle();
    objects().FloatingButton->trigger();
    settle();
    EXPECT_EQ(ran,
              (std::vector<std::type_index>{typeid(TFpropTesto), typeid(writeroptions::TFopzHyp), typeid(TFFloat)}));
    EXPECT_EQ(optionsTab, QStringLiteral("Password"));
    EXPECT_TRUE(prompter.finished());
    ASSERT_EQ(prompter.seen().size(), 3u);
    EXPECT_EQ(prompter.seen()[0].color, 0x102030u);
    EXPECT_EQ(prompter.seen()[1].color, 0x000000u);
    EXPECT_EQ(prompter.seen()[2].color, 0xC0C0C0u) << "the button face, as it shows";
    const TVekoggetto *page = form->Document().Objects().GetObject(testoHtml, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(vek::Page(*page).BackColor(), 0x00FF00);
    EXPECT_EQ(vek::Page(*page).TextColor(), 0x000000);
}

// The keyword window and the link explorer are kept by the window: made once, shown again on the next command.
TEST_F(DialogJoinTest, TheKeptWindowsAreMadeOnceAndShown)
{
    openCatching({"Words.", "More."});
    EXPECT_TRUE(form->findChildren<TFKeywords *>().empty());
    for (int i = 0; i < 2; ++i) {
        caret(0, 2);
        objects().KeyPageButton->trigger();
        settle();
    }
    ASSERT_EQ(form->findChildren<TFKeywords *>().size(), 1);
    EXPECT_TRUE(form->findChild<TFKeywords *>()->isVisible());

    actionNamed(*form, "&Hypertext search...")->trigger();
    actionNamed(*form, "&Link diagram...")->trigger();
    const QList<TFricerca *> explorers = form->findChildren<TFricerca *>();
    ASSERT_EQ(explorers.size(), 1);
    EXPECT_TRUE(explorers.front()->isVisible());
    EXPECT_EQ(explorers.front()->PageControl1->currentIndex(), 1);
    EXPECT_TRUE(ran.empty());
}

TEST_F(DialogJoinTest, APictureChosenInTheAlbumGoesInAtTheCaret)
{
    ObjectId picture = 0;
    openCatching({"Left right."}, [&](testing_support::DocumentBuilder &b) {
        picture = b.picture("first")->Id();
        return std::vector<std::string>{};
    });
    answer = [](QDialog &dialog) {
        auto *window = dynamic_cast<TFimmagini *>(&dialog);
        if (!window)
            return int(QDialog::Rejected);
        window->AlbumList->setCurrentRow(0);
        window->BOk->click();
        return dialog.result();
    };
    caret(0, 4);
    objects().ImageButton->trigger();
    const std::vector<ObjectId> ids = namedObjects(storedText(0));
    ASSERT_EQ(ids.size(), 1u);
    const TVekoggetto *placed = doc().Objects().ObjectById(ids[0]);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Kind, immagineNew);
    EXPECT_EQ(vek::PlacedPicture(*placed).Picture(), doc().Objects().ObjectById(picture)->Number);
    EXPECT_TRUE(form->IsModified());
}

TEST_F(DialogJoinTest, APageChosenInTheLinkDialogBecomesTheSelectionsLink)
{
    openCatching({"Link these words.", "Target page."});
    TVekoggetto *target = doc().Objects().GetObject(testoHtml, 1);
    ASSERT_NE(target, nullptr);
    answer = [&](QDialog &dialog) { return LinkToPageInLinkDialog(dialog, *target); };
    select(0, 0, 4);
    form->Editing().LinkButton->trigger();
    settle();
    ASSERT_EQ(ran, (std::vector<std::type_index>{typeid(TFCollega)}));
    caret(0, 2);
    EXPECT_EQ(TVekTextEditor(box().Model()).GetLink(), target);
    caret(0, 8);
    EXPECT_EQ(TVekTextEditor(box().Model()).GetLink(), nullptr);
}

// The special-links dialog works on the page being edited: its anchors (one placed but not stored yet counts)
// decide the anchor tab; an address chosen as the target is known by the page's own id until the page is stored,
// when the document's equal address stands in for it.
TEST_F(DialogJoinTest, TheSpecialLinksDialogWorksOnThePageBeingEdited)
{
    ObjectId address = NoObject;
    openCatching({"Some words to link."}, [&](testing_support::DocumentBuilder &b) {
        address = b.link("http://example.com/")->Id();
        return std::vector<std::string>{};
    });
    std::vector<bool> anchorTabOk;
    answer = [&](QDialog &dialog) {
        if (auto *window = dynamic_cast<TFLinkSpec *>(&dialog))
            anchorTabOk.push_back(window->BOk->isEnabled());
        dialog.reject();
        return dialog.result();
    };
    const struct Case {
        const char *what;
        bool placeAnchor, anchorOk;
    } cases[] = {
        {"a page without anchors", false, false},
        {"an anchor placed, not stored yet", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.placeAnchor) {
            caret(0, 0);
            objects().Ancora1->trigger();
        }
        select(0, 5, 10);
        anchorTabOk.clear();
        form->Links->SpecialLinkSelection(false);
        settle();
        EXPECT_EQ(anchorTabOk, std::vector<bool>{c.anchorOk});
    }

    ran.clear();
    answer = [&](QDialog &dialog) {
        if (auto *window = dynamic_cast<TFLinkSpec *>(&dialog)) {
            window->Kinds->setCurrentWidget(window->PageOf(TFLinkSpecModel::Tab::Normal));
            window->BOk->click(); // the link dialog chooses the target
        } else if (auto *chooser = dynamic_cast<TFCollega *>(&dialog)) {
            chooser->ActivateTab(collega::Tab::Internet);
            chooser->ListInternet->SelectObjectId(address);
            chooser->BOk->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    };
    select(0, 5, 10);
    form->Links->SpecialLinkSelection(false);
    settle();
    ASSERT_EQ(ran, (std::vector<std::type_index>{typeid(TFLinkSpec), typeid(TFCollega)}));
    caret(0, 7);
    TVekoggetto *link = TVekTextEditor(box().Model()).GetLink();
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->Kind, speclink);
    const std::int32_t local = vek::SpecialLink(*link).Target();
    EXPECT_EQ(KindOfId(local), LocalIdKind) << "the page holds its copy of the address";
    TVekoggetto *copy = box().Model().PageText->ObjectById(local);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->Registered);
    EXPECT_FALSE(link->Registered) << "the page stores the special link with its text";
    EXPECT_EQ(vek::Link(*copy).Address(), "http://example.com/");

    const std::string stored = storedText(0);
    const TVekoggetto *storedLink = nullptr;
    for (ObjectId id : namedObjects(stored))
        if (const TVekoggetto *o = doc().Objects().ObjectById(id); o && o->Kind == speclink)
            storedLink = o;
    ASSERT_NE(storedLink, nullptr);
    EXPECT_EQ(vek::SpecialLink(*storedLink).Target(), address) << "stored, the document's own address";
}

TEST_F(DialogJoinTest, ANewTableFromTheDialogGoesInAsOneUndoStep)
{
    openCatching({"beforeafter"});
    answer = [](QDialog &dialog) {
        auto *window = dynamic_cast<TFnewTab *>(&dialog);
        if (!window)
            return int(QDialog::Rejected);
        window->BOk->click();
        return dialog.result();
    };
    caret(0, 6);
    const int depth = undoDepth();
    objects().TableButton->trigger();
    EXPECT_EQ(undoDepth(), depth + 1);
    const std::vector<ObjectId> ids = namedObjects(storedText(0));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(doc().Objects().ObjectById(ids[0])->Kind, tabellaHtml);
}

// The pop-ups are filled by the pop-up unit and the object commands, and the frame menus pass one submenu between
// them as they open: whichever opens and however often, no item shows twice in one menu.
TEST_F(DialogJoinTest, EachPopupShowsEachItemOnce)
{
    openCatching({"Words."});
    using writerapp::TPopupMenu;
    const TPopupMenu all[] = {TPopupMenu::ChildFrame, TPopupMenu::SingleFrame, TPopupMenu::Table,
                              TPopupMenu::Simple,     TPopupMenu::Input,       TPopupMenu::Floating,
                              TPopupMenu::Button,     TPopupMenu::Header,      TPopupMenu::SpecialLink,
                              TPopupMenu::Spell,      TPopupMenu::GeneralLink, TPopupMenu::Image,
                              TPopupMenu::Zone,       TPopupMenu::PageChange};
    const auto checkOnce = [](QMenu *menu) {
        std::set<QAction *> seen;
        std::set<QString> captions;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            EXPECT_TRUE(seen.insert(action).second) << action->text().toStdString();
            EXPECT_TRUE(captions.insert(action->text()).second) << action->text().toStdString();
        }
    };
    for (int round = 0; round < 2; ++round)
        for (TPopupMenu which : all) {
            SCOPED_TRACE(static_cast<int>(which));
            QMenu *menu = form->Popups->Menu(which);
            ASSERT_NE(menu, nullptr);
            emit menu->aboutToShow();
            for (TPopupMenu other : all)
                checkOnce(form->Popups->Menu(other));
        }
    for (QMenu *menu : {form->Editing().ImageMenu, form->Editing().ButtonMenu, form->Editing().TableMenu,
                        form->Editing().FloatingMenu, form->Editing().ObjectMenu}) {
        ASSERT_NE(menu, nullptr);
        SCOPED_TRACE(menu->objectName().toStdString());
        checkOnce(menu);
    }
}

// "Import styles..." in the window's styles dialog opens the import dialog, whose "Search file..." is the window's
// file search: the file found there is the one the import lists.
TEST_F(DialogJoinTest, TheStyleImportFindsItsHypertextThroughTheWindowsFileSearch)
{
    testing_support::DocumentBuilder other;
    other.paragraphStyle("Heading");
    const std::string file = testing_support::testRoot() + "/other styles.vek";
    ASSERT_TRUE(TVeksetEditor(other.doc).SaveToFile(file));
    openCatching({"Words."});
    std::string listed;
    answer = [&](QDialog &dialog) {
        if (auto *styles = dynamic_cast<TFstili *>(&dialog)) {
            styles->BImportaSt->click();
        } else if (auto *import = dynamic_cast<TFimpStili *>(&dialog)) {
            import->BTrovaFile->click();
            listed = import->EditFileAI->text().toStdString();
            EXPECT_FALSE(import->PanelStiliAI->isHidden());
            EXPECT_EQ(import->Model.Styles().size(), 3u);
        } else if (auto *search = dynamic_cast<TFTrovaFile *>(&dialog)) {
            search->Model.FoundFile = file;
            return int(QDialog::Accepted);
        }
        dialog.reject();
        return dialog.result();
    };
    caret(0, 2);
    form->Editing().EditorEditStart(&box());
    form->Editing().Stili1->trigger();
    settle();
    EXPECT_EQ(ran, (std::vector<std::type_index>{typeid(TFstili), typeid(TFimpStili), typeid(TFTrovaFile)}));
    EXPECT_EQ(listed, file);
}

// The multimedia dialog chooses its clip through the link dialog's embedded-file mode and its HTML editor's
// references through the pictures dialog and the link dialog's picking mode; its custom tab follows the window's
// (hidden) custom-component command.
TEST_F(DialogJoinTest, TheMultimediaDialogChoosesThroughTheWindowsDialogs)
{
    openCatching({"Some words here."});
    caret(0, 5);
    form->Editing().EditorEditStart(&box());
    std::vector<int> linkModes;
    bool customShown = true;
    answer = [&](QDialog &dialog) {
        if (auto *link = dynamic_cast<TFCollega *>(&dialog))
            linkModes.push_back(link->Model.Mode);
        if (auto *window = dynamic_cast<TFmultimedia *>(&dialog)) {
            customShown = window->Tabs->isTabVisible(2);
            window->BFile->click();
            window->Tabs->setCurrentWidget(window->Html);
            EXPECT_FALSE(window->Html->Model().InsertReference(wrapper::RefImage, false)) << "cancelled";
            EXPECT_FALSE(window->Html->Model().InsertReference(wrapper::RefLink, false)) << "cancelled";
        }
        dialog.reject();
        return dialog.result();
    };
    objects().AniButton->trigger();
    settle();
    EXPECT_EQ(ran, (std::vector<std::type_index>{typeid(TFmultimedia), typeid(TFCollega), typeid(TFimmagini),
                                                 typeid(TFCollega)}));
    EXPECT_EQ(linkModes, (std::vector<int>{11, 4}));
    EXPECT_FALSE(customShown);
}

// OK in the properties of a clip on the page goes on the editor's undo list through the clip's control.
TEST_F(DialogJoinTest, EditingAClipOnThePageIsOneUndoStep)
{
    openCatching({""}, [](testing_support::DocumentBuilder &b) {
        TVekoggetto *clip = b.make(multiMedia, static_cast<int>(vek::MediaType::Sound));
        return std::vector<std::string>{"Listen " + testing_support::tag(clip->Id()) + " now."};
    });
    const QList<TMyyVisual *> controls = form->findChildren<TMyyVisual *>();
    TVekoggetto *clip = nullptr;
    for (TMyyVisual *control : controls)
        if (control->Obj() && control->Obj()->Kind == multiMedia)
            clip = control->Obj();
    ASSERT_NE(clip, nullptr);
    answer = [](QDialog &dialog) {
        auto *window = dynamic_cast<TFmultimedia *>(&dialog);
        if (!window)
            return int(QDialog::Rejected);
        window->RGaction->button(1)->click();
        window->BOk->click();
        return dialog.result();
    };
    const int depth = undoDepth();
    const bool action = vek::Media(*clip).Autostart();
    ASSERT_FALSE(action);
    objects().EditObjectProperties(clip);
    EXPECT_EQ(ran, (std::vector<std::type_index>{typeid(TFmultimedia)}));
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_TRUE(form->IsModified());
    EXPECT_TRUE(vek::Media(*clip).Autostart());
    // Undo gives the clip its old action back.
    form->Editing().UndoButtonClick();
    settle();
    EXPECT_EQ(undoDepth(), depth);
    std::optional<bool> restored;
    for (TMyyVisual *control : form->findChildren<TMyyVisual *>())
        if (control->Obj() && control->Obj()->Kind == multiMedia)
            restored = vek::Media(*control->Obj()).Autostart();
    EXPECT_EQ(restored, std::optional<bool>(action));
}

// OK in the properties of an annotation on the page goes on the editor's undo list through its control; its raw-HTML
// panel asks the window for the objects of references, through the link dialog choosing a target.
TEST_F(DialogJoinTest, EditingAnAnnotationOnThePageIsOneUndoStep)
{
    openCatching({""}, [](testing_support::DocumentBuilder &b) {
        TVekoggetto *note = b.make(shortObj, static_cast<int>(vek::ElementType::TextElement));
        note->SetPrimary(std::make_unique<plat::MemoryStream>(std::string("ann\r\nold note")));
        return std::vector<std::string>{"See " + testing_support::tag(note->Id()) + " here."};
    });
    TVekoggetto *note = nullptr;
    for (TMyyVisual *control : form->findChildren<TMyyVisual *>())
        if (control->Obj() && control->Obj()->Kind == shortObj)
            note = control->Obj();
    ASSERT_NE(note, nullptr);
    int linkMode = -1;
    answer = [&linkMode](QDialog &dialog) {
        if (auto *link = dynamic_cast<TFCollega *>(&dialog)) {
            linkMode = link->Model.Mode;
            link->reject();
            return link->result();
        }
        auto *window = dynamic_cast<TFcommenti *>(&dialog);
        if (!window)
            return int(QDialog::Rejected);
        std::int32_t value = -1;
        window->Html->Model().OnGetRif(22, value);
        EXPECT_EQ(value, -1) << "nothing chosen, nothing changed";
        window->MNote->setPlainText("new note");
        window->BOk->click();
        return dialog.result();
    };
    const int depth = undoDepth();
    objects().EditObjectProperties(note);
    EXPECT_EQ(ran, (std::vector<std::type_index>{typeid(TFcommenti), typeid(TFCollega)}));
    EXPECT_EQ(linkMode, 4);
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_TRUE(form->IsModified());
    EXPECT_EQ(note->PrimaryBytes(), "ann\r\nnew note");
    form->Editing().UndoButtonClick();
    settle();
    EXPECT_EQ(undoDepth(), depth);
    std::string restored;
    for (TMyyVisual *control : form->findChildren<TMyyVisual *>())
        if (control->Obj() && control->Obj()->Kind == shortObj)
            restored = control->Obj()->PrimaryBytes();
    EXPECT_EQ(restored, "ann\r\nold note");
}

// F1 in a dialog the window runs (the mail settings too, which the reader shares), and in a dialog opened from that
// one, opens the writer's help in the running program on the page of the dialog F1 was pressed in; no second program is
// started.
TEST_F(DialogJoinTest, F1InTheWindowsDialogsOpensTheirHelpPages)
{
    ::setenv("PM_RESOURCES", PM_SHIPPED_DIR, 1);
    WriteOption("demoShown", "1"); // the installed demo is not offered at this first start
    int starts = 0;
    plat::services().Get<plat::ShellService>().Start = [&starts](const std::string &,
                                                                 const std::vector<std::string> &) {
        ++starts;
        return true;
    };
    std::vector<std::string> pages;
    const auto helpPage = [this] {
        return helptest::ShownPageFile(helptest::WindowNamed(form->SeparateWindows(), appshared::HelpWindowName));
    };
    openCatching({"Words."});
    answer = [&](QDialog &dialog) {
        QTest::keyClick(&dialog, Qt::Key_F1);
        pages.push_back(helpPage());
        if (auto *styles = dynamic_cast<TFstili *>(&dialog)) {
            // The import dialog is run by the styles dialog, which the window gave the help.
            TFimpStili import(styles->Model.Document(), styles);
            QTest::keyClick(import.EditFileAI, Qt::Key_F1);
            pages.push_back(helpPage());
        }
        dialog.reject();
        return dialog.result();
    };
    caret(0, 2);
    form->Editing().EditorEditStart(&box());
    form->Editing().Stili1->trigger();
    objects().TableButton->trigger();
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Tools", "E&mail options..."));
    settle();
    EXPECT_EQ(pages,
              (std::vector<std::string>{"styles.html", "style-import.html", "new-table.html", "mail-settings.html"}));
    EXPECT_EQ(starts, 0);
}

// Deleting a style in the window's styles dialog while a page that uses it is shown: the page is let go first (its
// edits stored), the replacement reaches the stored text and the page shown again, and nothing writes the deleted
// style back when the page is stored later.
TEST_F(DialogJoinTest, DeletingAStyleInUseReplacesItOnTheShownPage)
{
    openCatching({""}, [](testing_support::DocumentBuilder &b) {
        TVekoggetto *quote = b.paragraphStyle("Quote");
        testing_support::DocumentBuilder::setData(b.doc.Objects().GetObject(testoHtml, 0),
                                                  "<Z S" + std::to_string(quote->Number) + " >Quoted<Z S0 >Body" +
                                                      std::string(1, '\0'));
        return std::vector<std::string>{};
    });
    TVekoggetto *quote = TVekStyleTableEditor(doc().Styles()).StyleByName("Quote");
    ASSERT_NE(quote, nullptr);
    const std::string quoteMark = "<Z S" + std::to_string(quote->Number) + " ";
    caret(1, 4);
    QTest::keyClicks(&box(), "!");
    answer = [&](QDialog &dialog) {
        auto *styles = dynamic_cast<TFstili *>(&dialog);
        if (!styles) {
            dialog.reject();
            return dialog.result();
        }
        for (int i = 0; i < styles->Vekstili->topLevelItemCount(); ++i)
            if (styles->Vekstili->topLevelItem(i)->text(0) == "Quote")
                styles->Vekstili->setCurrentItem(styles->Vekstili->topLevelItem(i));
        prompts.expectMessage(styles::TFstiliModel::kAskDelete, plat::IdYes).expectInput("");
        styles->BCanc->click();
        styles->BOk->click();
        return dialog.result();
    };
    form->Editing().EditorEditStart(&box());
    form->Editing().Stili1->trigger();
    settle();
    ASSERT_EQ(ran, std::vector<std::type_index>{typeid(TFstili)});
    EXPECT_TRUE(quote->IsFree());
    EXPECT_TRUE(form->IsModified());
    EXPECT_EQ(host().MainPageNumber(), 0) << "the page is shown again";
    EXPECT_EQ(tagged().find(quoteMark), std::string::npos) << tagged();
    const std::string stored = storedText(0);
    EXPECT_EQ(stored.find(quoteMark), std::string::npos) << stored;
    EXPECT_NE(stored.find("<Z S0 >Quoted"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Body!"), std::string::npos) << "the edit made before the dialog is kept: " << stored;
}

namespace {

// The raw-HTML panel a dialog hosts; nil when it has none.
TWrapperPanel *rawHtmlPanel(QDialog &dialog)
{
    return dialog.findChild<TWrapperPanel *>();
}

} // namespace

// Every dialog with a raw-HTML panel hands it the open document and sends its reference buttons to the window: an
// image reference opens the pictures dialog on the album alone, and a cancelled pick inserts nothing.
TEST_F(DialogJoinTest, EveryRawHtmlPanelWorksOnTheDocumentAndPicksThroughTheWindow)
{
    openCatching({"Some words here.", "Second page."});
    // What each host sets up: the template mask, the question before a template replaces the text, the main
    // object, size and text page references, and the sentence above the editor.
    struct Setup {
        std::string mask;
        bool confirm, object, size, text;
        std::string caption;
        bool operator==(const Setup &) const = default;
    };
    struct Case {
        const char *name;
        QAction *action;
        std::type_index dialog;
        Setup setup;
        bool needsSelection = false;
    };
    const std::string anyObject =
        "The HTML code will not be syntax checked. You can insert a reference to any object internal to the hypertext.";
    const Case cases[] = {
        {"page properties",
         objects().BpropPagina,
         typeid(TFpropTesto),
         {"*.hd_txt;", true, false, false, false,
          "You can insert a script, or HTML text that will be inserted between <HEAD> and </HEAD> tag, without any "
          "check."}},
        {"floating frame",
         objects().FloatingButton,
         typeid(TFFloat),
         {"*.flo_txt;", true, false, false, false,
          "You can insert HTML parameters. They will be inserted in <IFRAME> tag, without any check."}},
        {"html within text",
         objects().HtmlWithinText,
         typeid(TFcommenti),
         {"*.htm_txt;", true, false, false, true, anyObject}},
        {"multimedia",
         objects().AniButton,
         typeid(TFmultimedia),
         {"*.ogg_txt;*.jav_txt;*.ocx_txt", true, true, true, true,
          "Insert code for the object. You can use references to any object internal to the hypertext."}},
        {"special link",
         form->Links->Collegamentospeciale1,
         typeid(TFLinkSpec),
         {"*.lk_txt;", true, false, false, false,
          "You can insert HTML parameters. They will be inserted in <A> (or other) tag, without any check."},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsSelection)
            select(0, 0, 4);
        else
            caret(0, 5);
        form->Editing().EditorEditStart(&box());
        ran.clear();
        TVekset *panelDocument = nullptr;
        std::string textBefore = "(no panel)", textAfter;
        int pictureMode = -1;
        Setup setup{};
        answer = [&](QDialog &dialog) {
            if (auto *pictures = dynamic_cast<TFimmagini *>(&dialog)) {
                pictureMode = pictures->Model.Mode;
            } else if (TWrapperPanel *panel = rawHtmlPanel(dialog)) {
                panelDocument = panel->MainVekset();
                const wrapper::TWrapperPanelModel &m = panel->Model();
                setup = {m.Mask(), m.Confirm, m.CanInsObj, m.CanInsDim, m.CanInsText, m.Caption};
                textBefore = panel->Model().Editor().Text();
                panel->BImage->click();
                textAfter = panel->Model().Editor().Text();
            }
            dialog.reject();
            return dialog.result();
        };
        c.action->trigger();
        settle();
        EXPECT_EQ(ran, (std::vector<std::type_index>{c.dialog, typeid(TFimmagini)}));
        EXPECT_EQ(panelDocument, &doc());
        EXPECT_EQ(pictureMode, TFimmaginiModel::AlbumOnly);
        EXPECT_EQ(textAfter, textBefore) << "the cancelled pick inserted nothing";
        EXPECT_TRUE(setup == c.setup) << setup.mask << " " << setup.confirm << setup.object << setup.size << setup.text
                                      << " " << setup.caption;
    }
}

// The window's reference pick (its dialog host's): an image reference takes a picture of the album, a page, file or
// main-object reference the link dialog in its pick mode (mode 4) opened on the object the reference points to; the
// window is not ready meanwhile and is as ready as before afterwards; a cancelled choice keeps the reference.
TEST_F(DialogJoinTest, AReferencePickOpensThePicturesOrTheLinkDialogInPickMode)
{
    ObjectId picture = 0;
    openCatching({"Words.", "Target page."}, [&](testing_support::DocumentBuilder &b) {
        picture = b.picture("Harbour")->Id();
        return std::vector<std::string>{};
    });
    TVekoggetto *target = doc().Objects().GetObject(testoHtml, 1);
    ASSERT_NE(target, nullptr);
    bool readyMeanwhile = true;
    int linkMode = -1;
    TVekoggetto *linkStart = nullptr;
    bool choose = true;
    answer = [&](QDialog &dialog) {
        readyMeanwhile = form->Ready();
        if (auto *pictures = dynamic_cast<TFimmagini *>(&dialog); pictures && choose) {
            pictures->AlbumList->setCurrentRow(0);
            pictures->BOk->click();
        } else if (auto *link = dynamic_cast<TFCollega *>(&dialog); link && choose) {
            linkMode = link->Model.Mode;
            linkStart = link->VekListView1->SelectedObject();
            link->VekListView1->SelectObjectId(target->Id());
            link->BOk->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    };
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "ready" : "not ready");
        form->SetReady(ready);
        ran.clear();
        std::int32_t image = -1, page = 0x7fffffff, size = 5;
        form->DialogHost->PickReference(21, image);
        EXPECT_FALSE(readyMeanwhile);
        EXPECT_EQ(form->Ready(), ready);
        form->DialogHost->PickReference(22, page);
        EXPECT_EQ(form->Ready(), ready);
        form->DialogHost->PickReference(25, size);
        EXPECT_EQ(ran, (std::vector<std::type_index>{typeid(TFimmagini), typeid(TFCollega)}));
        EXPECT_EQ(image, static_cast<std::int32_t>(picture));
        EXPECT_EQ(page, static_cast<std::int32_t>(target->Id()));
        EXPECT_EQ(size, 5) << "a size reference asks nothing";
        EXPECT_EQ(linkMode, 4);
        EXPECT_EQ(linkStart, nullptr) << "an id of no object starts nowhere";
    }
    form->SetReady(true);

    // The reference's own object starts the choice; a cancelled choice leaves the reference as it was.
    std::int32_t page = static_cast<std::int32_t>(target->Id());
    for (int kind : {23, 24}) {
        form->DialogHost->PickReference(kind, page);
        EXPECT_EQ(linkStart, target) << kind;
    }
    choose = false;
    std::int32_t image = static_cast<std::int32_t>(picture);
    form->DialogHost->PickReference(21, image);
    form->DialogHost->PickReference(22, page);
    EXPECT_EQ(image, static_cast<std::int32_t>(picture));
    EXPECT_EQ(page, static_cast<std::int32_t>(target->Id()));
    EXPECT_TRUE(form->Ready());
}

// Through a host: the page properties' head HTML gets an image and a page reference from the window's dialogs,
// shown by the names they have in the open document, and the page keeps them after OK.
TEST_F(DialogJoinTest, RawHtmlReferencesResolveInTheOpenDocument)
{
    ObjectId picture = 0;
    openCatching({"Words.", "Target page."}, [&](testing_support::DocumentBuilder &b) {
        picture = b.picture("Harbour")->Id();
        return std::vector<std::string>{};
    });
    TVekoggetto *target = doc().Objects().GetObject(testoHtml, 1);
    ASSERT_NE(target, nullptr);
    std::vector<std::string> shownAs;
    answer = [&](QDialog &dialog) {
        if (auto *pictures = dynamic_cast<TFimmagini *>(&dialog)) {
            pictures->AlbumList->setCurrentRow(0);
            pictures->BOk->click();
        } else if (auto *link = dynamic_cast<TFCollega *>(&dialog)) {
            link->VekListView1->SelectObjectId(target->Id());
            link->BOk->click();
        } else if (auto *properties = dynamic_cast<TFpropTesto *>(&dialog)) {
            TWrapperPanel *panel = properties->WrapperPanel1;
            panel->BImage->click();
            panel->BLink->click();
            auto *b = qobject_cast<TVekbox *>(panel->EditHtml->CurrentBox());
            if (b)
                for (TVekoggetto *reference : b->Model().Paragraphs[0]->Objects)
                    shownAs.push_back(reference->Description());
            properties->BOk->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    };
    caret(0, 2);
    form->Editing().EditorEditStart(&box());
    objects().BpropPagina->trigger();
    settle();
    ASSERT_EQ(ran, (std::vector<std::type_index>{typeid(TFpropTesto), typeid(TFimmagini), typeid(TFCollega)}));
    EXPECT_EQ(shownAs, (std::vector<std::string>{"Image reference: Harbour",
                                                 "Page or link reference: " + target->DisplayName()}));
    const TVekoggetto *page = doc().Objects().GetObject(testoHtml, 0);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Secondary(), nullptr);
    char digits[2][9];
    std::snprintf(digits[0], sizeof digits[0], "%08x", static_cast<unsigned>(picture));
    std::snprintf(digits[1], sizeof digits[1], "%08x", static_cast<unsigned>(target->Id()));
    EXPECT_NE(page->Secondary()->data().find(std::string("!RefI:") + digits[0] + "!RefL:" + digits[1]),
              std::string::npos)
        << page->Secondary()->data();
}

// In help mode the window picks nothing.
TEST(DialogJoinHelp, AReferencePickDoesNothingInHelpMode)
{
    testing_support::DocumentBuilder b;
    b.page("Cover", "Words.");
    TVekoggetto *picture = b.picture("Harbour");
    const ObjectId id = picture->Id();
    const std::string book = testing_support::testRoot() + "/help.vek";
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    std::unique_ptr<TMainForm> form = CreateMainForm({"/HELP", book});
    form->SettleSteps = 0;
    ASSERT_TRUE(form->HelpMode());
    const bool ready = form->Ready();
    int ran = 0;
    form->RunModal = [&ran](QDialog &dialog) {
        ++ran;
        dialog.reject();
        return dialog.result();
    };
    for (int kind : {21, 22, 23, 24}) {
        std::int32_t ref = static_cast<std::int32_t>(id);
        form->DialogHost->PickReference(kind, ref);
        EXPECT_EQ(ref, static_cast<std::int32_t>(id)) << kind;
    }
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(form->Ready(), ready);
}
