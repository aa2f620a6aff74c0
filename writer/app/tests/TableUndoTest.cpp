// Undo in a table of the real penmoor window, started as `main` starts it: each Ctrl+Z takes back exactly one step
// the author took in the table's cells, also after cells were deleted and brought back by an undo.
#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "objects/uMyyTable.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/ObjectCommands.h"
#include "writer/dialogs/tables/TableDialogsView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class TableUndo : public ::testing::Test {
protected:
    void SetUp() override { InstallWriterProgram(plat::services()); }
    void TearDown() override { close(); }

    // The real window on a page of one line, in edit mode, active; every prompt it shows fails the test.
    void open()
    {
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
        testing_support::DocumentBuilder b;
        b.page("Garden", "Planting plan");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartWriterWindow({book});
        form->SettleSteps = 0;
        form->resize(900, 600);
        form->SetEditMode(true);
        form->Editing().ModeApplied(true);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        pageBox = testing_support::CurrentEditBox(*form->EditorHost());
        ASSERT_NE(pageBox, nullptr);
    }
    void close()
    {
        if (form)
            form->SetModified(false);
        form.reset();
        prompts.reset();
        before.clear();
    }

    std::string book = testing_support::testRoot() + "/tables.vek";
    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    std::unique_ptr<TMainForm> form;
    TVekbox *pageBox = nullptr;
    // The page before each step the author took, oldest first.
    std::vector<std::string> before;

    // A point inside character Index of paragraph Para of Box, in the box's coordinates.
    static QPoint at(TVekbox &box, int para, int index) { return testing_support::PointInBox(box, para, index); }
    // Insert > Table... after the page's line, answered with Rows x Cols typed into the dialog and OK clicked.
    TMyyTable *insertTable(int rows, int cols)
    {
        const int end = static_cast<int>(pageBox->Model().Paragraphs.front()->Text.size());
        QTest::mouseClick(pageBox, Qt::LeftButton, {}, at(*pageBox, 0, end));
        form->RunModal = [rows, cols](QDialog &dialog) {
            auto *d = dynamic_cast<TFnewTab *>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            for (auto [spin, value] : {std::pair{d->ERows, rows}, std::pair{d->ECols, cols}}) {
                spin->selectAll();
                QTest::keyClicks(spin, QString::number(value));
            }
            QTest::mouseClick(d->BOk, Qt::LeftButton);
            return dialog.result();
        };
        form->Objects->TableButton->trigger();
        form->RunModal = nullptr;
        return table();
    }
    TMyyTable *table()
    {
        for (const auto &paragraph : pageBox->Model().Paragraphs)
            if (TVekoggetto *o = paragraph->GetTableObject())
                return qobject_cast<TMyyTable *>(o->Control());
        return nullptr;
    }
    static QWidget *focused() { return QApplication::focusWidget(); }
    static void type(const char *text) { QTest::keyClicks(focused(), text); }
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(focused(), k, modifiers); }
    // The page as the author sees it: each paragraph's text, a table as its cells (row by row) in brackets.
    std::string page()
    {
        std::string shown;
        for (const auto &paragraph : pageBox->Model().Paragraphs) {
            TVekoggetto *o = paragraph->GetTableObject();
            auto *t = o ? qobject_cast<TMyyTable *>(o->Control()) : nullptr;
            if (!t) {
                shown += paragraph->Text + "\n";
                continue;
            }
            shown += "[";
            for (int r = 0; r < t->RowCount(); ++r)
                for (int c = 0; c < t->ColCount(); ++c) {
                    shown += c == 0 ? (r == 0 ? "" : " / ") : " | ";
                    for (const auto &p : t->Cell(r, c).Paragraphs)
                        shown += p->Text;
                }
            shown += "]\n";
        }
        return shown;
    }
    // One step of the author's: the page is noted before it.
    void step(const std::function<void()> &act)
    {
        before.push_back(page());
        act();
    }
    // Ctrl+Z once for each step taken, newest first: each brings the page back as it was before that step.
    void undoEachStep()
    {
        for (auto it = before.rbegin(); it != before.rend(); ++it) {
            ASSERT_NE(focused(), nullptr);
            key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(page(), *it) << "after undo " << (it - before.rbegin()) + 1;
        }
    }
    // The menu bar's item Caption of the menu Title, clicked.
    void menuItem(const QString &title, const QString &caption)
    {
        QAction *item = nullptr;
        for (QAction *m : form->menuBar()->actions())
            if (m->text() == title && m->menu())
                for (QAction *a : m->menu()->actions())
                    if (a->text() == caption)
                        item = a;
        ASSERT_NE(item, nullptr) << caption.toStdString();
        ASSERT_TRUE(item->isEnabled()) << caption.toStdString();
        item->trigger();
        // The rows and columns go when the table's own message arrives.
        QApplication::processEvents();
    }
};

// Typing in one cell is one step until the author does something else: moving to another cell by Tab, Shift+Tab,
// the mouse or the arrows, or an undo. Each scenario ends with as many Ctrl+Z as it took steps.
TEST_F(TableUndo, EachCellsTypingIsAStepOfItsOwn)
{
    struct Scenario {
        const char *what;
        std::function<void(TMyyTable &)> steps;
        std::string typed;
    };
    const Scenario scenarios[] = {
        {"Tab and Shift+Tab (Tab in the last cell keeps the caret there)",
         [this](TMyyTable &) {
             step([] { type("November"); });
             step([] {
                 key(Qt::Key_Tab);
                 type("40 cm");
             });
             step([] {
                 key(Qt::Key_Tab);
                 type("Lily");
             });
             step([] {
                 key(Qt::Key_Backtab, Qt::ShiftModifier);
                 type("X");
             });
         },
         "Planting plan\n[XNovember | 40 cmLily]\n"},
        {"the mouse into the other cell, the arrow keys back",
         [this](TMyyTable &t) {
             step([&] {
                 QTest::mouseClick(t.CellAt(0, 0), Qt::LeftButton, {}, QPoint(4, 4));
                 type("Rose");
             });
             step([&] {
                 QTest::mouseClick(t.CellAt(0, 1), Qt::LeftButton, {}, QPoint(4, 4));
                 type("Tulip");
             });
             step([] {
                 key(Qt::Key_Home);
                 key(Qt::Key_Left);
                 type("s");
             });
         },
         "Planting plan\n[Roses | Tulip]\n"},
        {"typing again after an undo",
         [this](TMyyTable &) {
             const std::string empty = page();
             type("Fern");
             key(Qt::Key_Z, Qt::ControlModifier);
             ASSERT_EQ(page(), empty);
             step([] { type("Moss"); });
         },
         "Planting plan\n[Moss | ]\n"},
    };
    for (const Scenario &s : scenarios) {
        SCOPED_TRACE(s.what);
        open();
        TMyyTable *t = insertTable(1, 2);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(focused(), t->CellAt(0, 0));
        s.steps(*t);
        ASSERT_EQ(page(), s.typed);
        undoEachStep();
        close();
    }
}

// What was typed into cells that a deletion took away undoes after the undo of the deletion brought them back:
// the cells answer to the places in the undo list their steps were recorded under.
TEST_F(TableUndo, StepsTypedInDeletedCellsUndoOnceTheCellsAreBack)
{
    struct Deletion {
        const char *what;
        std::function<void()> remove;
    };
    const Deletion deletions[] = {
        {"the table, selected with the line before it and deleted",
         [this] {
             QTest::mouseClick(pageBox, Qt::LeftButton, {}, at(*pageBox, 0, 0));
             key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
             key(Qt::Key_Delete);
             ASSERT_EQ(table(), nullptr) << page();
         }},
        {"the second row, through Table > Delete row",
         [this] {
             menuItem("T&able", "&Delete row");
             ASSERT_EQ(table()->RowCount(), 1) << page();
         }},
    };
    for (const Deletion &d : deletions) {
        SCOPED_TRACE(d.what);
        open();
        TMyyTable *t = insertTable(2, 1);
        ASSERT_NE(t, nullptr);
        step([&] {
            QTest::mouseClick(t->CellAt(0, 0), Qt::LeftButton, {}, QPoint(4, 4));
            type("Rose");
        });
        step([] {
            key(Qt::Key_Tab);
            type("Tulip");
        });
        ASSERT_EQ(page(), "Planting plan\n[Rose / Tulip]\n");
        step(d.remove);
        undoEachStep();
        close();
    }
}

} // namespace
