// File > "Save other formats / e&xport pages..." as an author works it in the real window (the format clicked in
// the list, the folder typed on the Path tab, "&Export" pressed), and the programs a reader has (pandoc, a browser)
// run over what it wrote.
#pragma once

#include "testing/WidgetEvents.h"
#include "writer/app/u3MainForm.h"
#include "writer/dialogs/convert/ExportDialogView.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace exportdriving {

// A program's standard output; empty when it failed.
inline std::string runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

// The Export dialog opened from the File menu, where Choose sets it up and presses "&Export".
inline void exportPages(TMainForm &form, const std::function<void(TFexp &)> &choose)
{
    bool shown = false;
    testing_support::WhenModalShown<TFexp>(&form, [&](TFexp &dialog) {
        shown = true;
        choose(dialog);
    });
    ASSERT_TRUE(testing_support::ShowActive(form));
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form.menuBar(), "&File", "Save other formats / e&xport pages..."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 20000));
}

inline void clickFormat(TFexp &dialog, const QString &caption)
{
    const auto found = dialog.FormatList->findItems(caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    QListWidget &list = *dialog.FormatList;
    list.scrollToItem(found.front());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.front()).center());
    ASSERT_EQ(list.currentItem(), found.front());
}

inline void clickTab(QTabWidget &tabs, const QString &caption)
{
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.tabText(i).remove('&') == caption)
            QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(i).center());
    ASSERT_EQ(tabs.tabText(tabs.currentIndex()).remove('&'), caption);
}

inline void typeFolder(TFexp &dialog, const std::string &target)
{
    clickTab(*dialog.Tabs, "Path");
    QTest::mouseClick(dialog.EFolder, Qt::LeftButton);
    QTest::keyClick(dialog.EFolder, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.EFolder, QString::fromStdString(target));
    ASSERT_EQ(dialog.EFolder->text().toStdString(), target);
}

// The bytes of the file at Path; empty when there is none.
inline std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The pages exported in Format into the folder Out (made anew); the file written there that holds Holding.
inline std::string exportInto(TMainForm &form, const QString &format, const std::string &out,
                              const std::string &holding)
{
    std::filesystem::remove_all(out);
    exportPages(form, [&](TFexp &dialog) {
        clickFormat(dialog, format);
        typeFolder(dialog, out);
        QTest::mouseClick(dialog.BExport, Qt::LeftButton);
    });
    if (std::filesystem::is_directory(out))
        for (const auto &entry : std::filesystem::directory_iterator(out))
            if (entry.is_regular_file() && readAll(entry.path().string()).find(holding) != std::string::npos)
                return entry.path().string();
    ADD_FAILURE() << "no file holding " << holding << " in " << out;
    return {};
}

} // namespace exportdriving
