// The table, style and multimedia windows keep their place under the program's "forms" key (the position only:
// a window shown again keeps its own size) and answer F1 with the program's help on dialogs, or with their
// owner's when they have none of their own.
#include "foundation/uFormPlace.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakeMediaPlayer.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/media/MultimediaView.h"
#include "writer/dialogs/parts/DialogControls.h"
#include "writer/dialogs/styles/StyleDialogsView.h"
#include "writer/dialogs/tables/TableDialogsView.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using dialogbits::TDialogHelpKey;

namespace {

struct Window {
    const char *formName; // empty: the window keeps no place
    std::function<std::unique_ptr<QDialog>(TVekset &)> make;
};

std::vector<Window> windows()
{
    return {
        {"Ftabelle",
         [](TVekset &d) {
             testing_support::DocumentBuilder b(d);
             return std::make_unique<TFtabelle>(b.gridTable(2, 2), std::nullopt);
         }},
        {"FaggInTab", [](TVekset &) { return std::make_unique<TFaggInTab>(); }},
        {"Fstili", [](TVekset &d) { return std::make_unique<TFstili>(d); }},
        {"FimpStili", [](TVekset &d) { return std::make_unique<TFimpStili>(d); }},
        {"FstileRif", [](TVekset &) { return std::make_unique<TFstileRif>(); }},
        {"Fmultimedia",
         [](TVekset &d) { return std::make_unique<TFmultimedia>(d, media::TMultimediaHost{}, nullptr); }},
        {"", [](TVekset &d) { return std::make_unique<TFnewTab>(d); }},
    };
}

// Each window in turn, with a fresh document.
class DialogPlaces : public ::testing::Test {
protected:
    void SetUp() override { InstallTextBoxFactory(); }
    void forEachWindow(const std::function<void(const Window &, testing_support::DocumentBuilder &)> &check)
    {
        for (const Window &w : windows()) {
            SCOPED_TRACE(*w.formName ? w.formName : "new table");
            testing_support::DocumentBuilder b;
            check(w, b);
        }
    }
    testing_support::FakeMediaPlayers players;
};

TEST_F(DialogPlaces, EachWindowKeepsItsPositionButNotItsSize)
{
    forEachWindow([](const Window &w, testing_support::DocumentBuilder &b) {
        {
            std::unique_ptr<QDialog> first = w.make(b.doc);
            first->show();
            first->setGeometry(QRect(QPoint(130, 70), first->size()));
            first->hide();
        }
        if (!*w.formName)
            return;
        const auto stored = ReadFormPlace(w.formName);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->topLeft(), QPoint(130, 70));
        WriteFormPlace(w.formName, QRect(150, 90, 3, 3)); // a size no window could take
        std::unique_ptr<QDialog> again = w.make(b.doc);
        const QSize own = again->sizeHint().expandedTo(again->minimumSize());
        again->resize(own);
        again->show();
        EXPECT_EQ(again->geometry().topLeft(), QPoint(150, 90));
        EXPECT_EQ(again->size(), own);
    });
}

TEST_F(DialogPlaces, F1AsksForTheHelpOnDialogs)
{
    forEachWindow([](const Window &w, testing_support::DocumentBuilder &b) {
        std::unique_ptr<QDialog> dialog = w.make(b.doc);
        TDialogHelpKey *key = TDialogHelpKey::Of(*dialog);
        ASSERT_NE(key, nullptr);
        QTest::keyClick(dialog.get(), Qt::Key_F1); // no help given: nothing happens
        int asked = 0;
        key->Help = [&asked] { ++asked; };
        dialog->show();
        QWidget *inner = dialog->findChild<QLineEdit *>();
        QTest::keyClick(inner ? inner : dialog.get(), Qt::Key_F1);
        QTest::keyClick(dialog.get(), Qt::Key_F2);
        EXPECT_EQ(asked, 1);

        // A window opened from this one asks for the same help.
        TFaggInTab child(dialog.get());
        QTest::keyClick(&child, Qt::Key_F1);
        EXPECT_EQ(asked, 2);
    });
}

} // namespace
