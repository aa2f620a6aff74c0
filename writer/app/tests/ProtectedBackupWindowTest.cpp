// A page protected in the real penmoor window leaves its words in clear in no file beside the book: the diary typed
// and saved, then Hypertext > Password... with a new password ticked for its page, Ok, Ctrl+S. The book, its backup
// and every other file in its folder are read byte for byte for the diary's words, as `strings` would; the author is
// told that no backup was kept, and a backup there is never readable by more than the book.
#include "frames/uVekCornice.h"
#include "testing/WidgetEvents.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/options/uDocumentOptionsView.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

constexpr const char *kNoBackup =
    "No backup of this document was kept: it would hold in clear the pages just protected with a password.";

class ProtectedBackupWindow : public StartedWriterTest {
protected:
    ProtectedBackupWindow() : StartedWriterTest("bakleak/book.vek") {}
    void hypertext(const char *item)
    {
        ASSERT_TRUE(ChooseFromMenuBar(*form->menuBar(), "&Hypertext", item)) << item;
        static_cast<void>(QTest::qWaitFor([this] { return !form->EditorHost()->PageChanging; }, 60000));
        QCoreApplication::processEvents();
    }
    void save()
    {
        ASSERT_TRUE(ShowActive(*form));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_S,
                        Qt::ControlModifier);
        ASSERT_FALSE(form->IsModified());
    }
    // The files of the book's folder that hold one of Words, with the word found.
    std::vector<std::string> filesHolding(const std::vector<std::string> &words) const
    {
        std::vector<std::string> found;
        for (const auto &entry : fs::directory_iterator(fs::path(book).parent_path())) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            for (const std::string &w : words)
                if (bytes.find(w) != std::string::npos)
                    found.push_back(entry.path().filename().string() + ": " + w);
        }
        return found;
    }
};

TEST_F(ProtectedBackupWindow, NoFileBesideTheBookHoldsTheProtectedPageInClear)
{
    const std::vector<std::string> words = {"Bakleak", "safe code", "4711"};
    startOn({{"Cover", "Start here."}, {"Second", "Second words."}});
    hypertext("Page +1");
    ASSERT_EQ(form->EditorHost()->MainPageNumber(), 1);
    TVekbox &page = box();
    const int last = static_cast<int>(page.Model().Paragraphs.size()) - 1;
    ClickInWindow(page, Qt::LeftButton,
                  PointInBox(page, last, page.Model().Paragraphs[static_cast<std::size_t>(last)]->Length()));
    QTest::keyClick(&page, Qt::Key_Return);
    QTest::keyClicks(&page, "Bakleak diary: the safe code is 4711.");
    save();
    save(); // the book's backup holds the diary in clear now as well
    ASSERT_FALSE(filesHolding(words).empty()) << "the diary was never saved";

    // A new password, its page ticked, Ok.
    const auto answered = WhenModalShown<writeroptions::TFopzHyp>(form.get(), [](writeroptions::TFopzHyp &dialog) {
        auto *add = dialog.findChild<QPushButton *>(QStringLiteral("addPassword"));
        auto *pages = dialog.findChild<QListWidget *>(QStringLiteral("pages"));
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        ASSERT_TRUE(add && pages && buttons);
        QTest::mouseClick(add, Qt::LeftButton);
        auto *caption = dialog.findChild<QListWidget *>(QStringLiteral("passwords"))->findChild<QLineEdit *>();
        ASSERT_NE(caption, nullptr) << "the new password's caption is not being edited";
        QTest::keyClick(caption, Qt::Key_Return); // the caption as offered
        const QPointer<QLineEdit> open(caption);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 60000));
        ASSERT_GE(pages->count(), 2);
        QListWidgetItem *diary = pages->item(1);
        QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(diary).center());
        QTest::keyClick(pages->viewport(), Qt::Key_Space);
        ASSERT_EQ(diary->checkState(), Qt::Checked);
        QPushButton *ok = nullptr;
        for (QPushButton *b : buttons->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("&Ok"))
                ok = b;
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        if (dialog.isVisible()) {
            ADD_FAILURE() << "Ok left the dialog open";
            dialog.reject();
        }
    });
    hypertext("Pass&word...");
    ASSERT_TRUE(answered());
    prompts->expectMessage(kNoBackup);
    save();

    EXPECT_EQ(filesHolding(words), std::vector<std::string>{});
    // A backup kept afterwards (the next save) is readable by no one the book is not readable by.
    ::chmod(book.c_str(), 0600);
    QTest::keyClicks(&box(), "x");
    save();
    const std::string backup = fs::path(book).replace_extension(".bak").string();
    struct stat b {
    }, kept{};
    ASSERT_EQ(::stat(backup.c_str(), &b), 0) << "the next save keeps a backup again";
    ASSERT_EQ(::stat(book.c_str(), &kept), 0);
    EXPECT_EQ(b.st_mode & ~kept.st_mode & 0777, 0u);
    EXPECT_EQ(b.st_mode & 0077, 0u);
    EXPECT_EQ(filesHolding(words), std::vector<std::string>{});
}

} // namespace
