// The object, picture and table commands: which object a pop-up stands for, the property dialog each kind gets
// (the anchor's number written back), rows added and deleted where the dialog says, and a new click zone stored
// when preview starts.
#include "writer/app/tests/ObjectCommandsFixture.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyTable.h"
#include "writer/app/ObjectCommandRules.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/media/MultimediaView.h"
#include "writer/dialogs/pages/ContentsView.h"
#include "writer/dialogs/tables/TableDialogsView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QSpinBox>

#include <QAction>
#include <QListWidget>

using testing_support::DocumentBuilder;
using namespace writerapp;

// Builds a small document for each case, opens it in the writer window and runs the object
// commands, either by a direct call or through their actions. Results are read back from the
// widgets on the page or from the document's objects. Modal dialogs are intercepted by replacing
// form->RunModal with a function that recognises the dialog by its type, fills it in and returns
// its result. The row commands take their place from the cell made current in the host beforehand,
// so that step has to precede the command.
TEST_F(ObjectCommandsTest, APopupStandsForThePageObjectItsControlBelongsTo)
{
    open({""}, [&](DocumentBuilder &b) {
        TVekoggetto *list = b.make(inputStat, 8);
        return std::vector<std::string>{"Pick " + testing_support::tag(list->Id()) + " one."};
    });
    const QList<TMyyListBox *> lists = form->findChildren<TMyyListBox *>();
    ASSERT_EQ(lists.size(), 1);
    TMyyListBox *list = lists.front();
    // The page's working copy of the element, which its control shows.
    TVekoggetto *element = list->Obj();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->Kind, inputStat);
    TVekbox *text = &box();

    struct Case {
        const char *name;
        QObject *popupOn;
        QObject *current;
        TVekoggetto *expected;
    };
    // The first three cases start at different depths of the same control, and all have to lead to
    // its element. The current control counts only when no pop-up control was set, and a plain
    // text box gives null by either route.
    const Case cases[] = {
        {"the list's inner area", list->InnerList->viewport(), nullptr, element},
        {"the inner list", list->InnerList, nullptr, element},
        {"the element", list, nullptr, element},
        {"nothing, the element current", nullptr, list, element},
        {"a text box", text, nullptr, nullptr},
        {"nothing, a text box current", nullptr, text, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both controls are set in each case, null included, so nothing left by the case before
        // can decide the answer.
        host().SetCurrentControl(c.current);
        form->Editing().SetPopupControl(c.popupOn);
        EXPECT_EQ(objects().PopupObject(), c.expected);
        EXPECT_EQ(form->Editing().PopupControl(), nullptr) << "the pop-up's control is read once";
    }
}

TEST_F(ObjectCommandsTest, EachKindOfObjectGetsItsOwnPropertiesDialog)
{
    open({"Words."});
    DocumentBuilder b(doc());
    std::vector<std::string> calls;
    // The real anchor dialog: the number it shows recorded, 7 typed and OK pressed (unless a case cancels).
    bool cancelAnchor = false;
    // The lambda holds calls and cancelAnchor by reference, so clearing the list or switching to
    // Cancel later needs no new handler. The casts to int give every return the same type as
    // dialog.result(), which the deduced return type requires.
    form->RunModal = [&](QDialog &dialog) {
        if (dynamic_cast<TFcommenti *>(&dialog)) {
            calls.push_back("insert-object");
            return static_cast<int>(QDialog::Rejected);
        }
        if (dynamic_cast<TFmultimedia *>(&dialog)) {
            calls.push_back("multimedia");
            return static_cast<int>(QDialog::Rejected);
        }
        auto *anchorDialog = dynamic_cast<TFancora *>(&dialog);
        // Any other dialog is rejected without an entry, so an empty list means that none of the
        // three recognised kinds ran.
        if (!anchorDialog)
            return static_cast<int>(QDialog::Rejected);
        // The number is read before 7 is typed, so a subject of 3 is recorded as "anchor 3".
        calls.push_back("anchor " + std::to_string(anchorDialog->Eancora->value()));
        if (cancelAnchor)
            return static_cast<int>(QDialog::Rejected);
        anchorDialog->Eancora->setValue(7);
        anchorDialog->BOk->click();
        return dialog.result();
    };
    struct Case {
        TOggettiHel kind;
        int subtype;
        std::string call;    // the dialog run, or empty
        std::string message; // the information shown, or empty
    };
    const Case cases[] = {
        {shortObj, static_cast<int>(vek::ElementType::TextElement), "insert-object", ""},
        {shortObj, static_cast<int>(vek::ElementType::Reference), "insert-object", ""},
        {shortObj, static_cast<int>(vek::ElementType::Anchor), "anchor 3", ""},
        {shortObj, static_cast<int>(vek::ElementType::Link), "", ""},
        {dbloc, 7, "", LocalDbUnsupportedText},
        {multiMedia, 3, "multimedia", ""},
        {multiMedia, 6, "", CustomComponentUnsupportedText()},
        {tabellaHtml, -1, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.subtype));
        TVekoggetto *object = b.make(c.kind, c.subtype);
        // The starting 3 differs from the 7 typed later, which tells the number shown apart from
        // the number written back.
        if (c.kind == shortObj)
            vek::ElementEdit(*object).SetSubject(3);
        calls.clear();
        // The expected message has to be announced before the command that shows it.
        if (!c.message.empty())
            prompts.expectMessage(c.message);
        objects().EditObjectProperties(object);
        EXPECT_EQ(calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
        if (c.kind == shortObj && c.subtype == static_cast<int>(vek::ElementType::Anchor)) {
            EXPECT_EQ(vek::Element(*object).Subject(), 7) << "the anchor takes the dialog's number";
        }
    }
    TVekoggetto *anchor = b.make(shortObj, static_cast<int>(vek::ElementType::Anchor));
    vek::ElementEdit(*anchor).SetSubject(2);
    cancelAnchor = true;
    objects().EditObjectProperties(anchor);
    EXPECT_EQ(vek::Element(*anchor).Subject(), 2) << "Cancel keeps the number";
    // A null object has to be accepted; the call passes by returning.
    objects().EditObjectProperties(nullptr);
}

class TableCommands : public ObjectCommandsTest {
protected:
    // Points into the current form and dangles once that form is reset, until openTable sets it
    // again.
    TMyyTable *table = nullptr;
    // A table of Rows by 2 whose first column's cells read "r0", "r1", ...
    void openTable(int rows)
    {
        open({""}, [&](DocumentBuilder &b) {
            // Each cell's text ends with <T>, two per row: one row gives "<Z S0 >r0<T><Z S0
            // >c<T>", and the closing "after" then falls outside the table.
            TVekoggetto *t = b.gridTable(rows, 2);
            std::string body = "Before<$" + testing_support::hex(t->Id()) + ">";
            for (int r = 0; r < rows; ++r)
                body += "<Z S0 >r" + std::to_string(r) + "<T><Z S0 >c<T>";
            return std::vector<std::string>{body + "<Z S0 >after"};
        });
        const QList<TMyyTable *> tables = form->findChildren<TMyyTable *>();
        ASSERT_EQ(tables.size(), 1);
        table = tables.front();
    }
    void inCell(int row)
    {
        TVekbox *cell = table->CellAt(row, 0);
        ASSERT_NE(cell, nullptr);
        testing_support::SelectInBox(*cell, 0, 1, 1);
        host().SetCurrentControl(cell);
    }
    std::vector<std::string> firstColumn()
    {
        // Read from the live table at each call, so it shows the rows as the last command left
        // them. A newly added row contributes an empty string.
        std::vector<std::string> texts;
        for (int r = 0; r < table->RowCount(); ++r)
            texts.push_back(table->CellAt(r, 0)->Model().Paragraphs.front()->Text);
        return texts;
    }
};

TEST_F(TableCommands, RowsAddedAfterACellComeBeforeTheNextRow)
{
    struct Case {
        int position;
        int count;
        std::vector<std::string> column;
    };
    // The current cell is in r1. Position 1 puts three rows after it, between r1 and r2; position
    // 0 puts one row before it, between r0 and r1.
    const Case cases[] = {{1, 3, {"r0", "r1", "", "", "", "r2"}}, {0, 1, {"r0", "", "r1", "r2"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        openTable(3);
        inCell(1);
        // The real add dialog, filled in as the author would: rows, the position, the count, then OK.
        bool asked = false;
        form->RunModal = [&](QDialog &dialog) {
            auto *add = dynamic_cast<TFaggInTab *>(&dialog);
            if (!add)
                return static_cast<int>(QDialog::Rejected);
            asked = true;
            add->RGadd->button(0)->click();
            add->RGposition->button(c.position)->click();
            add->ENumber->setValue(c.count);
            add->BOk->click();
            return dialog.result();
        };
        objects().BaggInTab->trigger();
        EXPECT_TRUE(asked);
        EXPECT_EQ(firstColumn(), c.column);
        form->SetModified(false);
        // The form goes before asked and c leave scope, because its RunModal still refers to them.
        // The next case then starts from three fresh rows.
        form.reset();
    }
}

TEST_F(TableCommands, TheOnlyRowStaysAndAnotherRowGoes)
{
    openTable(1);
    inCell(0);
    objects().Eliminariga1Click();
    settle();
    EXPECT_EQ(table->RowCount(), 1);
    form->SetModified(false);
    form.reset();

    openTable(2);
    inCell(0);
    objects().Eliminariga1Click();
    settle();
    EXPECT_EQ(firstColumn(), (std::vector<std::string>{"r1"}));
    // The cell that was current went with its row, so the remaining row's cell is made current
    // before a row is added.
    inCell(0);
    objects().AddRow->trigger();
    EXPECT_EQ(table->RowCount(), 2);
}

TEST_F(ObjectCommandsTest, AnAddedClickZoneIsStoredWhenPreviewStarts)
{
    // The id is kept rather than the pointer, so the placed picture can be looked up in the
    // document after the switch to preview.
    ObjectId placedId = 0;
    open({""}, [&](DocumentBuilder &b) {
        TVekoggetto *picture = b.picture("map");
        TVekoggetto *placed = b.placed(picture->Number);
        placedId = placed->Id();
        return std::vector<std::string>{"See " + testing_support::tag(placed->Id()) + " here."};
    });
    QList<TMyyImage *> images = form->findChildren<TMyyImage *>();
    ASSERT_EQ(images.size(), 1);
    host().SetCurrentControl(images.front());
    objects().AddClickZone->trigger();
    EXPECT_EQ(images.front()->Zones.size(), 1u);
    EXPECT_TRUE(form->Editing().ZoneAdded);

    // setChecked does not emit triggered. It only puts the button in its editing state, from which
    // trigger() flips it to unchecked and runs the command.
    form->Editing().EditButton->setChecked(true);
    form->Editing().EditButton->trigger(); // to preview
    settle();
    // The flag was true after the zone was added; finding it cleared shows that the switch to
    // preview dealt with the pending zone.
    EXPECT_FALSE(form->Editing().ZoneAdded);
    images = form->findChildren<TMyyImage *>();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.front()->Zones.size(), 1u) << "the page shown again from the document has the zone";
    // Decoded from the document's own bytes, so the check does not depend on what the image
    // control holds.
    const ClickZoneRecord stored =
        ClickZoneRecord::FromBytes(vek::PlacedPicture(*doc().Objects().ObjectById(placedId)).ZoneBytes());
    EXPECT_TRUE(stored.Width != 0 || stored.Height != 0) << "the zone's size is stored";
}
