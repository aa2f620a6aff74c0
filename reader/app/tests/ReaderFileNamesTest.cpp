// Glassleaf started as `main` starts it, beside an ebook whose file and folder names are Cyrillic, Chinese and
// Japanese, accented, or hold blanks and an ampersand: "/PAGE=" opens its page, the title and the address box name
// it as it is, a link stored in it leads to another ebook, Previous is clicked on the tool bar and the address box
// walked with the arrow key, and a separate window shows the other ebook with its own address box.
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "frames/uVekCornice.h"
#include "platform/Services.h"
#include "reader/app/ReaderProgram.h"
#include "reader/app/u3MainFormReader.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/FileNameCases.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/shared/SeparateWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using testing_support::DocumentBuilder;

namespace {

QString shown(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

class ReaderFileNames : public ::testing::Test {
protected:
    testing_support::ScriptedPrompter prompts;
    std::unique_ptr<TMainFormReader> form;

    void SetUp() override { InstallReaderProgram(plat::services()); }
    void TearDown() override
    {
        form.reset();
        SetIdentity(ProgramIdentity::writer());
    }
    int page() { return form->EditorHost()->MainPageNumber(); }
    bool titleNames(const std::string &file)
    {
        return form->windowTitle().startsWith(shown(fs::path(file).filename().string() + " - "));
    }
    // A click on the link of Host's box whose address is Address (the special link for none).
    void click(TVekCustomFrameSet &host, const std::string &address)
    {
        auto *box = qobject_cast<TVekbox *>(host.CurrentBox());
        ASSERT_NE(box, nullptr);
        const auto at = testing_support::LinkPoint(*box, [&](const TVekoggetto &link) {
            return link.Kind == internetLink ? vek::Link(link).Address() == address
                                             : link.Kind == speclink && address.empty();
        });
        ASSERT_TRUE(at.has_value()) << address;
        testing_support::SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, *at);
        testing_support::SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, *at);
    }
};

TEST_F(ReaderFileNames, TheReaderKeepsEveryNameAsItIs)
{
    for (const testing_support::FileNameCase &c : testing_support::kFileNameCases) {
        SCOPED_TRACE(c.kind);
        // The ebook alone in the reader's folder, as its package installs it; the other one below.
        const std::string folder = testing_support::testRoot() + "/" + c.name;
        fs::create_directories(folder + "/more");
        const std::string book = folder + "/" + c.name + ".vek";
        const std::string other = folder + "/more/other " + c.name + ".vek";
        const std::string address = std::string("pellio://more\\other ") + c.stored + ".vek|2";
        {
            DocumentBuilder b;
            b.page("Cover", "The cover.");
            TVekoggetto *one = b.page("One");
            TVekoggetto *link = b.link(address);
            TVekoggetto *side = b.jump(one->Id(), 2);
            DocumentBuilder::setText(one, "<$" + testing_support::hex(link->Id()) + ">The other ebook<%> or <$" +
                                              testing_support::hex(side->Id()) + ">this page beside<%>.");
            ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        }
        {
            DocumentBuilder b;
            for (const char *title : {"Other cover", "Other one", "Other two"})
                b.page(title, "Words.");
            ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(other));
        }
        ::setenv("GLASSLEAF_HOME", folder.c_str(), 1);
        form = std::make_unique<TMainFormReader>();
        form->WindowStepDelay = 60000;
        form->resize(800, 600);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        form->Start({"/page=1"}, false);
        EXPECT_EQ(page(), 1) << "the page the start asked for";
        EXPECT_TRUE(titleNames(book)) << form->windowTitle().toStdString();
        EXPECT_EQ(form->HistoryCombo->currentText(), shown("pellio://" + book + "|1"));

        click(*form->EditorHost(), address);
        EXPECT_TRUE(QTest::qWaitFor([&] { return page() == 2; }, 60000));
        EXPECT_EQ(form->Document().VekFileName(), other);
        EXPECT_TRUE(titleNames(other)) << form->windowTitle().toStdString();
        EXPECT_EQ(form->HistoryCombo->currentText(), shown("pellio://" + other + "|2"));
        QStringList listed;
        for (const QAction *a : form->FileMenu->actions())
            listed << a->text();
        for (const std::string &file : {book, other})
            EXPECT_TRUE(listed.contains(shown(file).replace('&', "&&"))) << "a recent file: " << file;

        // Previous on the tool bar back past the other ebook's cover, then Next by the arrow key in the address box.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(form->ToolbarFile->widgetForAction(form->PreviousAction), Qt::LeftButton);
        EXPECT_EQ(form->Document().VekFileName(), book);
        EXPECT_EQ(page(), 1);
        form->HistoryCombo->setFocus();
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(form->HistoryCombo, Qt::Key_Down);
        EXPECT_EQ(form->Document().VekFileName(), other);
        EXPECT_EQ(page(), 2);

        // Page One shown in a window beside by its special link; the link to the other ebook followed there.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(form->ToolbarFile->widgetForAction(form->PreviousAction), Qt::LeftButton);
        ASSERT_EQ(page(), 1);
        click(*form->EditorHost(), "");
        TFseparato *side = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *s = qobject_cast<TFseparato *>(w); s && s->isVisible())
                        side = s;
                return side && side->Preview->MainPageNumber() == 1;
            },
            3000));
        click(*side->Preview, address);
        EXPECT_TRUE(QTest::qWaitFor([&] { return side->Preview->MainPageNumber() == 2; }, 60000));
        EXPECT_EQ(side->Preview->LinkedVekset()->VekFileName(), other);
        EXPECT_EQ(side->HistoryCombo->currentText(), shown("pellio://" + other + "|2"));
        side->close();
        form.reset();
    }
}

} // namespace
