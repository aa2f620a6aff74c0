// Vigilo started as `main` starts it, on the synthetic camera: the services filled by the program's one start-up
// function, the real main window joined to its dialogs offscreen, prompts scripted. Every hook slot of the
// libraries it links and of the window's parts is then filled (an empty one is named); "Video &Display" of the image
// settings opens the video settings, the image settings are wide enough for their time stamp choices, and the camera
// choice lists the cameras.
#include "camera/app/VigiloProgram.h"

#include "camera/app/VigiloAutomation.h"
#include "camera/app/VigiloFeatures.h"
#include "camera/app/VigiloWindow.h"
#include "camera/app/tests/VigiloDriving.h"
#include "camera/automation/AddInFolders.h"
#include "camera/automation/IAddInsImpl.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CaptureDialogsView.h"
#include "camera/gallery/GalleryView.h"
#include "camera/motion/MotionOptsView.h"
#include "camera/motion/MotionSettings.h"
#include "camera/options/ImageOptionsView.h"
#include "camera/options/OptionsView.h"
#include "camera/options/UploadOptionsView.h"
#include "camera/profiles/FormUtilsView.h"
#include "camera/profiles/ImagXUtils.h"
#include "camera/profiles/ProfileText.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/profiles/uEventsList.h"
#include "camera/tests/AddInRegistration.h"
#include "camera/tests/CameraTestSupport.h"
#include "foundation/tests/Rendered.h"
#include "platform/ComRegistry.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "testing/OversizedStore.h"
#include "testing/RealPrompts.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QComboBox>
#include <QTabWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

using namespace cam;

namespace {

class VigiloProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompts = vigilo_test::InstallOnSyntheticCamera();
        window = std::make_unique<TVigiloWindow>(std::vector<std::string>{});
        joins = JoinVigiloWindow(*window);
        window->show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    void TearDown() override
    {
        joins = {};
        window.reset();
    }

    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    std::unique_ptr<TVigiloWindow> window;
    TVigiloJoins joins;
};

} // namespace

// The libraries' slots and those of the window's own parts: a command, the pipeline, the gallery, the movie bar or
// security mode that found one empty would report it by name.
TEST_F(VigiloProgram, StartFillsEveryHookSlotOfItsLibraries)
{
    plat::HookSlots all = VigiloProgramSlots();
    plat::AppendSlots(all, VigiloWindowSlots(*window));
    std::string listed;
    for (const std::string &name : plat::EmptySlots(all))
        listed += name + "\n";
    EXPECT_EQ(listed, "");
}

TEST_F(VigiloProgram, VideoDisplayOpensTheVideoSettings)
{
    QAction *action = window->Action("SettingsMenuImageItem");
    ASSERT_TRUE(action);
    std::string opened;
    joins.Options->RunDialog = [&](TOptionsDlg &dlg) {
        dlg.show();
        QApplication::processEvents();
        auto *image = dynamic_cast<TImageOptionsFrm *>(dlg.Page());
        EXPECT_TRUE(image);
        if (!image)
            return 0;
        EXPECT_EQ(image->btnDlgVideoDisplay->text().toStdString(), "Video &Display");
        EXPECT_TRUE(image->btnDlgVideoDisplay->isEnabled());
        QTimer::singleShot(0, [&] {
            auto *video = dynamic_cast<TVideoSettingsDlg *>(QApplication::activeModalWidget());
            if (video) {
                opened = video->windowTitle().toStdString();
                EXPECT_TRUE(video->chkPreview);
                video->reject();
            }
        });
        image->btnDlgVideoDisplay->click();
        dlg.btnCancel->click();
        return dlg.result();
    };
    action->trigger();
    EXPECT_FALSE(opened.empty());
}

// The time stamp choices of Image Settings carry today's date and time ("Long Date" the longest): opened from the
// Settings menu, the dialog is wide enough for each whole.
TEST_F(VigiloProgram, TheTimeStampChoicesFitTheImageSettings)
{
    bool ran = false;
    vigilo_test::WhenShown<TOptionsDlg>(
        [&](TOptionsDlg &dlg) {
            auto *image = dynamic_cast<TImageOptionsFrm *>(dlg.Page());
            ASSERT_TRUE(image);
            EXPECT_TRUE(image->optTimeStamp[1]->text().startsWith("L&ong Date (Eg: "));
            for (QRadioButton *choice : image->optTimeStamp) {
                SCOPED_TRACE(choice->text().toStdString());
                EXPECT_GE(choice->width(), choice->sizeHint().width());
                const QRect whole(choice->mapTo(&dlg, QPoint()), choice->sizeHint());
                EXPECT_TRUE(dlg.rect().contains(whole));
                const QGroupBox *group = image->grpCaptionTimeStamp;
                EXPECT_TRUE(group->contentsRect().contains(QRect(choice->mapTo(group, QPoint()), choice->sizeHint())));
            }
            SaveRendering(dlg.grab().toImage(), "vigilo_image_settings");
            QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
        },
        ran);
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Settings", "I&mage Settings"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }, 10000));
}

// What a user types into Image Settings and FTP Settings is kept as typed or refused aloud where it is typed: the
// profile keeps its texts in Windows-1252, so a caption or a server folder with letters that code page lacks is
// refused with the letters named and the box and the profile keep what they had (the caption used to reach every
// picture as "?ód? ?? cam"); a caption it holds is read and drawn as typed. A file name is a name of this computer
// and keeps any letter. All of it the same after the profile is saved and opened again.
TEST_F(VigiloProgram, TypedTextsAreKeptAsTypedOrRefusedWithTheLettersNamed)
{
    TUserProfile &p = CurrentProfile();
    p.Caption = "Before";
    p.UseCaption = true;
    p.SetFTPDirectory("/before");
    p.GrabFileName = "webcam.jpg";
    using Box = std::function<QWidget *(TBaseOptions &)>;
    const Box caption = [](TBaseOptions &page) { return dynamic_cast<TImageOptionsFrm &>(page).mmoCaption; };
    const Box fileName = [](TBaseOptions &page) { return dynamic_cast<TImageOptionsFrm &>(page).txtGrabFileName; };
    const Box folder = [](TBaseOptions &page) { return dynamic_cast<TUploadOptionsFrm &>(page).txtFTPDirectory; };
    const auto kept = [&p](const char *option) -> std::string {
        return std::string_view(option) == "Caption"        ? p.Caption
               : std::string_view(option) == "GrabFileName" ? p.GrabFileName
                                                            : p.FTPDirectory();
    };
    const struct {
        const char *menuItem;
        Box box;
        const char *option;
        const char *typed;
        const char *lacking; // nothing: kept
        std::string stored;  // the profile's bytes after OK
    } cases[] = {
        {"I&mage Settings", caption, "Caption", "Мой сад", "М о й с а д", "Before"},
        {"I&mage Settings", caption, "Caption", "Łódź nocą", "Ł ź ą", "Before"},
        {"I&mage Settings", caption, "Caption", "東京 cam", "東 京", "Before"},
        {"I&mage Settings", caption, "Caption", "Café crème à Noël €", nullptr, "Caf\xe9 cr\xe8me \xe0 No\xebl \x80"},
        {"I&mage Settings", fileName, "GrabFileName", "東京 cam", nullptr, "東京 cam.jpg"},
        {"F&TP Settings", folder, "FTPDirectory", "/Łódź", "Ł ź", "/before"},
        {"F&TP Settings", folder, "FTPDirectory", "/été", nullptr, "/\xe9t\xe9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.lacking)
            prompts->expect({.kind = testing_support::ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Warning});
        QString shown;
        bool ran = false;
        vigilo_test::WhenShown<TOptionsDlg>(
            [&](TOptionsDlg &dlg) {
                QWidget *box = c.box(*dlg.Page());
                vigilo_test::RetypeLetters(box, QString::fromUtf8(c.typed));
                // OK with the mouse: the box is left as the button, pressed, takes the focus.
                QTest::mousePress(dlg.btnOk, Qt::LeftButton);
                const plat::CodePageText now = ControlText(box);
                shown = now.ok() ? BoxText(box, now.bytes) : QStringLiteral("(letters the profile lacks)");
                QTest::mouseRelease(dlg.btnOk, Qt::LeftButton);
            },
            ran);
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Settings", c.menuItem));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }, 20000));
        EXPECT_TRUE(prompts->finished());
        EXPECT_EQ(kept(c.option), c.stored);
        if (c.lacking) {
            const std::string said = prompts->seen().back().text;
            EXPECT_TRUE(said.starts_with("The profile cannot hold these letters: " + std::string(c.lacking) +
                                         ".\nIts code page, windows-1252, holds only "))
                << said;
            EXPECT_TRUE(said.ends_with(" Nothing was changed.")) << said;
            EXPECT_EQ(shown, ProfileText(c.stored)) << "the box has back what it held";
        } else {
            EXPECT_EQ(shown, QString::fromUtf8(c.typed));
        }
    }
    // The caption as the painter draws it, and everything the same once the file is read again.
    EXPECT_EQ(CaptionText(p), QString::fromUtf8("Café crème à Noël €"));
    SaveCurrentProfile();
    ASSERT_TRUE(OpenUserProfileFile(CurrentProfile().FileName()));
    TUserProfile &reread = CurrentProfile();
    EXPECT_EQ(CaptionText(reread), QString::fromUtf8("Café crème à Noël €"));
    EXPECT_EQ(reread.GrabFileName, "東京 cam.jpg");
    EXPECT_EQ(reread.FTPDirectory(), "/\xe9t\xe9");
}

// A new server's name, typed into the box FTP Settings' New button asks with, is a line of the profile's server
// list: it is kept as typed where the profile's code page holds it, or refused with the letters named and the list
// left as it was (it used to become "??????" without a word). The program's own boxes, answered with real keys.
TEST_F(VigiloProgram, ANewServersNameIsKeptAsTypedOrRefusedWithTheLettersNamed)
{
    prompts.reset(); // the program's own prompter: its real boxes
    const struct {
        const char *typed;
        const char *lacking; // nothing: kept
    } cases[] = {{"Сервер", "С е р в"}, {"Łódź", "Ł ź"}, {"東京", "東 京"}, {"Café", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        testing_support::RealPrompts answers({QString::fromUtf8(c.typed)});
        QStringList listed;
        vigilo_test::EditFtpSettings(*window, [&](TUploadOptionsFrm &page) {
            for (QWidget *w = page.btnNew->parentWidget(); w; w = w->parentWidget())
                if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
                    vigilo_test::ShowTabOf(*tabs, page.btnNew);
                    break;
                }
            QTest::mouseClick(page.btnNew, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return answers.typedAll() && !answers.seen().empty(); }, 20000));
            for (int i = 0; i < page.cbFTPServerList->count(); ++i)
                listed << page.cbFTPServerList->itemText(i);
        });
        const std::vector<std::string> said = answers.messages();
        std::vector<std::string> lines = CurrentProfile().FTPServerList;
        const bool blockKept =
            std::find(lines.begin(), lines.end(), "<" + ProfileBytes(QString::fromUtf8(c.typed)).bytes + ">") !=
            lines.end();
        if (c.lacking) {
            ASSERT_EQ(said.size(), 1u) << answers.said();
            EXPECT_TRUE(said[0].starts_with("The profile cannot hold these letters: " + std::string(c.lacking) + "."))
                << said[0];
            EXPECT_TRUE(said[0].ends_with(" Nothing was changed.")) << said[0];
            EXPECT_EQ(listed, QStringList{"Default"});
            for (const std::string &line : lines)
                EXPECT_EQ(line.find('?'), std::string::npos) << line;
        } else {
            EXPECT_TRUE(said.empty()) << answers.said();
            EXPECT_TRUE(listed.contains(QString::fromUtf8(c.typed))) << listed.join(", ").toStdString();
            EXPECT_TRUE(blockKept);
        }
    }
    // Read back from the file as the list shows it.
    SaveCurrentProfile();
    ASSERT_TRUE(OpenUserProfileFile(CurrentProfile().FileName()));
    const std::vector<std::string> &reread = CurrentProfile().FTPServerList;
    EXPECT_NE(std::find(reread.begin(), reread.end(), "<Caf\xe9>"), reread.end());
}

// The alert mail's texts typed into Security Cam Settings are kept in the profile's code page, which the registry's
// file writes as the same letters (they were kept as UTF-8 and the file read "Ã©" for "é"): each letter the code
// page lacks is refused as it is typed (the box takes back what it held), named in the message, and the rest is
// kept as typed; read again as a restart reads it, the dialog shows what was typed. A subject an older build kept
// as UTF-8 is shown as its letters and OK leaves it as it was.
TEST_F(VigiloProgram, SecurityMailTextsAreKeptAsTypedOrRefusedWithTheLettersNamed)
{
    TMotionSettings &s = SecuritySettings();
    s.EmailSubject = "Alerte";
    using Box = std::function<QWidget *(TMotionOptsFrm &)>;
    const Box subject = [](TMotionOptsFrm &f) { return f.Subject; };
    const Box message = [](TMotionOptsFrm &f) { return f.Message; };
    const Box recipient = [](TMotionOptsFrm &f) { return f.Recipient; };
    const struct {
        Box box;
        std::string *field;
        const char *typed;
        std::vector<std::string> refused; // one message for each key with a letter the code page lacks
        std::string stored;               // the settings' bytes after OK
        const char *hiveLine;             // the value as the registry's file spells it
    } cases[] = {
        {subject, &s.EmailSubject, "Тревога", {"Т", "р", "е", "в", "о", "г", "а"}, "Alerte", nullptr},
        {message, &s.EmailMessage, "Ruch: Łódź", {"Ł", "ź"}, "Ruch: \xf3" "d", nullptr},
        {subject, &s.EmailSubject, "Alerte : café crème €", {}, "Alerte : caf\xe9 cr\xe8me \x80",
         "\"EmailSubject\"=sz:\"Alerte : café crème €\""},
        {message, &s.EmailMessage, "Mouvement détecté.", {}, "Mouvement d\xe9tect\xe9.",
         "\"EmailMessage\"=sz:\"Mouvement détecté.\""},
        {recipient, &s.EmailTo, "andré@example.com", {}, "andr\xe9@example.com",
         "\"EmailTo\"=sz:\"andré@example.com\""},
    };
    const auto openOptions = [&](const std::function<void(TMotionOptsFrm &)> &act) {
        bool ran = false;
        vigilo_test::WhenShown<TMotionOptsFrm>(
            [&](TMotionOptsFrm &dlg) {
                act(dlg);
                QTest::mouseClick(dlg.OkButton, Qt::LeftButton);
            },
            ran);
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Settings", "Security &Cam Settings"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }, 20000));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        for (std::size_t i = 0; i < c.refused.size(); ++i)
            prompts->expect({.kind = testing_support::ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Warning});
        const std::size_t before = prompts->seen().size();
        openOptions([&](TMotionOptsFrm &dlg) { vigilo_test::RetypeLetters(c.box(dlg), QString::fromUtf8(c.typed)); });
        EXPECT_TRUE(prompts->finished());
        EXPECT_EQ(prompts->seen().size(), before + c.refused.size());
        for (std::size_t i = 0; i < c.refused.size() && before + i < prompts->seen().size(); ++i) {
            const std::string said = prompts->seen()[before + i].text;
            EXPECT_TRUE(said.starts_with("The profile cannot hold these letters: " + c.refused[i] +
                                         ".\nIts code page, windows-1252, holds only "))
                << said;
            EXPECT_TRUE(said.ends_with(" They were not typed.")) << said;
        }
        EXPECT_EQ(*c.field, c.stored);
        if (c.hiveLine) {
            QFile hive(QString::fromStdString(plat::Registry::hiveFile(plat::RegRoot::CurrentUser)));
            ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(hive.readAll());
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.hiveLine))) << text.toStdString();
            EXPECT_FALSE(text.contains(QString::fromUtf8("Ã"))) << text.toStdString();
        }
    }

    // Read again from the registry as the next start reads it: the boxes show what was typed. A subject kept as
    // UTF-8 by an older build is shown as its letters and kept as it was.
    plat::Registry(plat::RegRoot::CurrentUser).writeString(kMotionKey, "EmailSubject", "Тревога в саду");
    s.Load();
    QString shownSubject, shownMessage, shownRecipient;
    openOptions([&](TMotionOptsFrm &dlg) {
        shownSubject = dlg.Subject->text();
        shownMessage = dlg.Message->toPlainText();
        shownRecipient = dlg.Recipient->text();
    });
    EXPECT_EQ(shownSubject, QString::fromUtf8("Тревога в саду"));
    EXPECT_EQ(shownMessage, QString::fromUtf8("Mouvement détecté."));
    EXPECT_EQ(shownRecipient, QString::fromUtf8("andré@example.com"));
    EXPECT_EQ(s.EmailSubject, "Тревога в саду");
    EXPECT_EQ(MailText(s.EmailSubject), "Тревога в саду");
}

TEST_F(VigiloProgram, TheCameraChoiceListsTheCameras)
{
    std::vector<std::string> listed;
    QTimer::singleShot(0, [&] {
        auto *choice = dynamic_cast<TDefaultCameraDlg *>(QApplication::activeModalWidget());
        if (!choice)
            return;
        for (int i = 0; i < choice->lbCameras->count(); ++i)
            listed.push_back(choice->lbCameras->item(i)->text().toStdString());
        choice->reject();
    });
    EXPECT_EQ(ChooseCameraDialog(), -1);
    EXPECT_EQ(listed, std::vector<std::string>{"Synthetic camera"});
}

// A right click on the capture picture offers the capture pop-up: connect and disconnect, then the four video
// dialogs the connected camera has (the synthetic one has no source settings); "Video &Display" opens the video
// settings.
TEST_F(VigiloProgram, TheCapturePopupOffersTheVideoDialogs)
{
    auto *picture = window->findChild<QLabel *>("CapturePRO");
    ASSERT_NE(picture, nullptr);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), picture->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(picture, &click);
    auto *pop = window->findChild<QMenu *>("popCapPro");
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pop->isVisible(); }, 60000));
    std::vector<std::string> items;
    for (QAction *a : pop->actions())
        if (!a->isSeparator())
            items.push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (off)"));
    EXPECT_EQ(items, (std::vector<std::string>{"&Connect Default Camera (off)", "&Disconnect Camera", "Video &Format",
                                               "Video &Display", "Video &Source (off)", "Video Co&mpression"}));
    SaveRendering(pop->grab().toImage(), "vigilo_capture_popup");
    SaveRendering(window->grab().toImage(), "vigilo_window_with_capture_popup");
    pop->close();
    std::string opened;
    QTimer::singleShot(0, [&] {
        if (auto *video = dynamic_cast<TVideoSettingsDlg *>(QApplication::activeModalWidget())) {
            opened = video->windowTitle().toStdString();
            video->reject();
        }
    });
    window->findChild<QAction *>("popCapProDisplayItem")->trigger();
    EXPECT_FALSE(opened.empty());
}

namespace {

// What a half-finished copy or a wrong download leaves in the add-in folder, each registered like a good add-in:
// its bytes made from a good library's, and how the events and vigilo-regsvr name what is wrong with it.
struct TBrokenLibrary {
    const char *progId;
    std::function<std::string(const std::string &good)> bytes;
    std::string reason;
};

std::string FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string RandomBytes(std::size_t n)
{
    std::mt19937 random(67);
    std::string bytes(n, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// The library of another machine: the good one with another machine number in its header.
std::string Foreign(std::string good)
{
    const auto own = static_cast<std::uint16_t>(static_cast<unsigned char>(good[18]) |
                                                static_cast<unsigned char>(good[19]) << 8);
    const std::uint16_t other = own == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
    good[18] = static_cast<char>(other & 0xFF);
    good[19] = static_cast<char>(other >> 8);
    return good;
}

const std::vector<TBrokenLibrary> &BrokenLibraries()
{
    static const std::vector<TBrokenLibrary> cases{
        {"Fixture.CutShort", [](const std::string &good) { return good.substr(0, 1000); },
         "is cut short: it ends at byte 1000,"},
        {"Fixture.Empty", [](const std::string &) { return std::string(); }, "is empty"},
        {"Fixture.Foreign", Foreign, "is built for "},
        {"Fixture.Noise", [](const std::string &) { return RandomBytes(5000); },
         "is not a shared library (it has no ELF header)"},
        {"Fixture.NoiseAfterHeader", [](const std::string &good) { return good.substr(0, 64) + RandomBytes(4032); },
         "is cut short: it ends at byte 4096,"},
    };
    return cases;
}

class VigiloProgramWithBrokenAddIns : public VigiloProgram {
protected:
    void SetUp() override
    {
        folder = AddInFolders().front();
        std::filesystem::create_directories(folder);
        const std::string good = FileBytes(PM_FIXTURE_GOOD);
        ASSERT_GT(good.size(), 4096u);
        int id = 0x11;
        for (const TBrokenLibrary &c : BrokenLibraries()) {
            const std::string path = LibraryOf(c.progId);
            std::ofstream(path, std::ios::binary) << c.bytes(good);
            Register(c.progId, path, id++);
        }
        const std::string copy = folder + "/good.so";
        std::filesystem::copy_file(PM_FIXTURE_GOOD, copy);
        Register("Fixture.Good", copy, 1);
        VigiloProgram::SetUp();
    }
    std::string LibraryOf(const std::string &progId) const { return folder + "/" + progId + ".so"; }
    static void Register(const std::string &progId, const std::string &path, int id)
    {
        char clsid[64];
        std::snprintf(clsid, sizeof clsid, "{6A1E0001-0000-4000-8000-0000000000%02X}", id);
        camera_test::RegisterAddIn(clsid, progId, path);
    }

    std::string folder;
};

} // namespace

// A library cut short used to end the program with SIGBUS inside the loader at every start, and vigilo-regsvr with
// it. Each broken one is refused by name with what is wrong with it; the program starts with the good add-in.
TEST_F(VigiloProgramWithBrokenAddIns, ABrokenAddInIsNamedAndTheProgramStartsWithoutIt)
{
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Automation->Server().AddIns().Items.size(), 1u) << "the good add-in loaded\n" << camera_test::EventLines();
    for (const TBrokenLibrary &c : BrokenLibraries()) {
        SCOPED_TRACE(c.progId);
        const std::string path = LibraryOf(c.progId);
        const std::string said = std::string("Automation Error:The add-in ") + c.progId +
                                 " was not loaded: its library " + path + " " + c.reason;
        const auto &lines = EventsList().Lines;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return l.starts_with(said); }))
            << said;

        QProcess regsvr;
        regsvr.start(PM_VIGILO_REGSVR, {QString::fromStdString(path)});
        ASSERT_TRUE(regsvr.waitForFinished(20000));
        EXPECT_EQ(regsvr.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(regsvr.exitCode(), 1);
        const std::string error = regsvr.readAllStandardError().toStdString();
        const std::string resolved = std::filesystem::canonical(path).string();
        EXPECT_TRUE(error.starts_with("vigilo-regsvr: " + resolved + " " + c.reason)) << error;
    }
}

namespace {

namespace fs = std::filesystem;

// The AddIns menu as its user finds it: a click on its title in the menu bar opens it. Its items, or none when the
// menu bar shows no AddIns.
std::optional<qsizetype> AddInsMenuItems(QMenuBar &bar)
{
    for (QAction *a : bar.actions()) {
        if (a->text() != QLatin1String("&AddIns") || !a->isVisible() || !a->menu())
            continue;
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(a).center());
        QMenu *menu = a->menu();
        if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 60000))
            return std::nullopt;
        const qsizetype items = menu->actions().size();
        menu->close();
        return items;
    }
    return std::nullopt;
}

// A group other than the user's private one that files of the running user may be given, or -1 when
// there is none: the super-user may give any; another user only a group of its own beside its private one.
gid_t SharedGroup()
{
    if (::geteuid() == 0)
        return 65534;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (gid_t g : groups)
        if (g != ::getegid())
            return g;
    return static_cast<gid_t>(-1);
}

std::string GroupNamed(gid_t gid)
{
    const group *g = ::getgrgid(gid);
    return g ? g->gr_name : std::to_string(gid);
}

// The user's private group (named as the user and the user's own), or -1 on a system that makes none.
gid_t PrivateGroupOfUser()
{
    const passwd *user = ::getpwuid(::geteuid());
    const group *g = user ? ::getgrgid(user->pw_gid) : nullptr;
    return g && std::string(g->gr_name) == user->pw_name ? user->pw_gid : static_cast<gid_t>(-1);
}

void GiveGroup(const std::string &path, gid_t gid, fs::perms groupWrite = fs::perms::group_write)
{
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), gid), 0) << path;
    fs::permissions(path, groupWrite, fs::perm_options::add);
}

// Where the one registered add-in's library lies and who could have changed it: each row makes its place from the
// program folder and returns why the add-in is refused ("" when it loads). A row that needs a group or an owner
// the running user cannot give says so and is skipped.
struct TAddInPlace {
    const char *name;
    const char *subfolder; // below "AddIns", where the library goes ("" for "AddIns" itself)
    std::function<std::string(const std::string &program, const std::string &addIns, const std::string &library)>
        make;
    std::function<std::string()> cannot = [] { return std::string(); };
};

void PrintTo(const TAddInPlace &place, std::ostream *os)
{
    *os << place.name;
}

std::string NoSharedGroup()
{
    return SharedGroup() == static_cast<gid_t>(-1) ? "the user is in no group but its own" : "";
}

const TAddInPlace kAddInPlaces[] = {
    {"InTheUsersOwnFolder", "", [](auto &, auto &, auto &) { return std::string(); }},
    {"InAnAddInsFolderItsGroupMayWrite", "",
     [](auto &, const std::string &addIns, auto &) {
         GiveGroup(addIns, SharedGroup());
         return "the folder " + fs::canonical(addIns).string() + " can be written by others (the group " +
                GroupNamed(SharedGroup()) + ")";
     },
     NoSharedGroup},
    {"ALibraryItsGroupMayWrite", "",
     [](auto &, auto &, const std::string &library) {
         GiveGroup(library, SharedGroup());
         return "it can be written by others (the group " + GroupNamed(SharedGroup()) + ")";
     },
     NoSharedGroup},
    {"ALibraryOfTheUsersPrivateGroup", "",
     [](auto &, auto &, const std::string &library) {
         GiveGroup(library, PrivateGroupOfUser());
         return std::string();
     },
     [] { return std::string(PrivateGroupOfUser() == static_cast<gid_t>(-1) ? "the user has no private group" : ""); }},
    {"BelowAProgramFolderAnyoneMayWrite", "",
     [](const std::string &program, auto &, auto &) {
         fs::permissions(program, fs::perms::others_write, fs::perm_options::add);
         return "the folder " + fs::canonical(program).string() + " can be written by others";
     }},
    {"InAStickyFolderLikeTmp", "shared",
     [](auto &, const std::string &addIns, auto &) {
         fs::permissions(addIns + "/shared", fs::perms::all | fs::perms::sticky_bit);
         return "the folder " + fs::canonical(addIns + "/shared").string() + " can be written by others";
     }},
    {"InAFolderOfAnotherUser", "theirs",
     [](auto &, const std::string &addIns, auto &) {
         EXPECT_EQ(::chown((addIns + "/theirs").c_str(), 65534, static_cast<gid_t>(-1)), 0);
         return "the folder " + fs::canonical(addIns + "/theirs").string() + " belongs to another user";
     },
     [] { return std::string(::geteuid() == 0 ? "" : "only the super-user can give a folder to another user"); }},
};

class VigiloProgramWithAnAddInPlaced : public VigiloProgram, public ::testing::WithParamInterface<TAddInPlace> {
protected:
    void SetUp() override
    {
        if (const std::string cannot = GetParam().cannot(); !cannot.empty())
            GTEST_SKIP() << cannot;
        std::string program = plat::programFolder("vigilo");
        program.pop_back();
        const std::string addIns = program + "/AddIns";
        const std::string folder = addIns + (*GetParam().subfolder ? "/" : "") + GetParam().subfolder;
        fs::create_directories(folder);
        library = folder + "/good.so";
        fs::copy_file(PM_FIXTURE_GOOD, library);
        fs::permissions(library, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        camera_test::RegisterAddIn("{6A1E0001-0000-4000-8000-000000000001}", "Fixture.Good", library);
        refusal = GetParam().make(program, addIns, library);
        VigiloProgram::SetUp();
    }

    std::string library, refusal;
};

} // namespace

// An add-in is code run with the user's rights, so it loads only from where no one else could have put it: the
// library and every folder above it up to the user's home, the installation's prefix or the program folder belong
// to the user or root, and no one else may write them: not through a group the user shares, not through a sticky
// folder like /tmp. A group-writable folder or library with a shared group used to load. Each refusal names the
// add-in, its library and the folder or file to blame, and the program starts without it; vigilo-regsvr refuses the
// same library for the same reason.
TEST_P(VigiloProgramWithAnAddInPlaced, LoadsOnlyWhatNoOneElseCouldHaveChanged)
{
    const auto &lines = EventsList().Lines;
    const std::string refused = "Automation Error:The add-in Fixture.Good was not loaded: its library " + library +
                                " cannot be trusted: " + refusal;
    QProcess regsvr;
    regsvr.start(PM_VIGILO_REGSVR, {QString::fromStdString(library)});
    ASSERT_TRUE(regsvr.waitForFinished(20000));
    const std::string regsvrSaid = regsvr.readAllStandardError().toStdString();
    const std::string resolved = fs::canonical(library).string();
    if (refusal.empty()) {
        EXPECT_TRUE(camera_test::HasLine("Fixture 0: connected mode 0 with itself"));
        EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                                 [](const std::string &l) { return l.find(" was not loaded: ") != std::string::npos; }));
        EXPECT_EQ(AddInsMenuItems(*window->menuBar()), 1) << "the add-in's item is in the AddIns menu";
        // The fixture registers nothing of its own: the tool got as far as asking it to.
        EXPECT_EQ(regsvrSaid, "vigilo-regsvr: " + resolved + " has no DllRegisterServer\n");
    } else {
        EXPECT_TRUE(camera_test::HasLine(refused)) << refused;
        EXPECT_FALSE(camera_test::HasLine("Fixture 0: connected mode 0 with itself"));
        EXPECT_EQ(AddInsMenuItems(*window->menuBar()), std::nullopt) << "no add-in, no AddIns menu";
        EXPECT_EQ(regsvrSaid, "vigilo-regsvr: " + resolved + " cannot be trusted: " + refusal + "\n");
    }
    EXPECT_TRUE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Places, VigiloProgramWithAnAddInPlaced, ::testing::ValuesIn(kAddInPlaces),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// Another library put at the add-in's path at the moment the program opens it (the open is held by a watch on the
// file until the other is in place): the window of time between a check of a path and a load by that path.
class VigiloProgramWithAnAddInSwapped : public VigiloProgram {
protected:
    void SetUp() override
    {
        watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
        if (watch < 0)
            GTEST_SKIP() << "holding the program's open of a file needs a permission watch (fanotify), which only the "
                            "super-user may set";
        const std::string addIns = plat::programFolder("vigilo") + "AddIns";
        fs::create_directories(addIns);
        library = addIns + "/good.so";
        other = addIns + "/other.so";
        fs::copy_file(PM_FIXTURE_GOOD, library);
        fs::copy_file(PM_FIXTURE_FAILCONN, other);
        camera_test::RegisterAddIn("{6A1E0001-0000-4000-8000-000000000001}", "Fixture.Good", library);
        ASSERT_EQ(::fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, library.c_str()), 0);
        watcher = std::thread([this] { Watch(); });
        VigiloProgram::SetUp();
    }
    void TearDown() override
    {
        stop = true;
        if (watcher.joinable())
            watcher.join();
        if (watch >= 0)
            ::close(watch);
        VigiloProgram::TearDown();
    }
    // Every open of the library is allowed; the first only once the other library has taken its path.
    void Watch()
    {
        alignas(fanotify_event_metadata) char buffer[4096];
        while (!stop) {
            pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            const ssize_t got = ::read(watch, buffer, sizeof buffer);
            auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer);
            for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                if (!swapped.exchange(true))
                    fs::rename(other, library);
                fanotify_response allow{event->fd, FAN_ALLOW};
                (void)!::write(watch, &allow, sizeof allow);
                ::close(event->fd);
            }
        }
    }

    int watch = -1;
    std::string library, other;
    std::thread watcher;
    std::atomic<bool> stop = false, swapped = false;
};

} // namespace

// The program checked a library by its path and then loaded whatever the path named: another library put there in
// between ran its code in the program (and was refused only after it had run). The file that is checked is now
// the very file loaded: the good add-in the program opened connects, and its item is in the AddIns menu.
TEST_F(VigiloProgramWithAnAddInSwapped, TheLibraryCheckedIsTheLibraryThatRuns)
{
    ASSERT_TRUE(swapped) << "the program opened the add-in's library";
    EXPECT_TRUE(camera_test::HasLine("Fixture 0: connected mode 0 with itself"));
    const auto &lines = EventsList().Lines;
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const std::string &l) { return l.find(" was not loaded: ") != std::string::npos; }));
    EXPECT_EQ(AddInsMenuItems(*window->menuBar()), 1);
}

namespace {

// The add-in registered by vigilo-regsvr, then damaged where it lies: a 64 KB block of it zeroed, as a disk or an
// interrupted copy leaves it. Every part the loader maps is still inside the file, so only what was registered can
// tell.
class VigiloProgramWithADamagedAddIn : public VigiloProgram {
protected:
    void SetUp() override
    {
        const std::string addIns = plat::programFolder("vigilo") + "AddIns";
        fs::create_directories(addIns);
        library = addIns + "/extender.so";
        fs::copy_file(PM_EXTENDER, library);
        QProcess regsvr;
        regsvr.start(PM_VIGILO_REGSVR, {QString::fromStdString(library)});
        ASSERT_TRUE(regsvr.waitForFinished(20000));
        ASSERT_EQ(regsvr.exitCode(), 0) << regsvr.readAllStandardError().toStdString();
        if (OldRegistration()) {
            // As a registration made before the fingerprint was kept: the class without the library's size and digest.
            const auto entry = com::LookupClass(kProgId);
            ASSERT_TRUE(entry);
            const std::string server = "Software\\Classes\\CLSID\\" + entry->ClassId.ToString() + "\\InprocServer32";
            plat::Registry registry(plat::RegRoot::CurrentUser);
            ASSERT_TRUE(registry.deleteValue(server, "LibrarySize"));
            ASSERT_TRUE(registry.deleteValue(server, "LibrarySHA256"));
        }
        const auto size = fs::file_size(library);
        ASSERT_GT(size, 4 * 65536u);
        std::fstream damaged(library, std::ios::binary | std::ios::in | std::ios::out);
        damaged.seekp(static_cast<std::streamoff>(size / 4));
        const std::string zeros(65536, '\0');
        damaged.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        damaged.close();
        ASSERT_TRUE(damaged);
        VigiloProgram::SetUp();
    }
    virtual bool OldRegistration() const { return false; }
    // What vigilo-regsvr says and its exit code, run on Arguments.
    static std::pair<std::string, int> RegSvr(const QStringList &arguments)
    {
        QProcess regsvr;
        regsvr.start(PM_VIGILO_REGSVR, arguments);
        EXPECT_TRUE(regsvr.waitForFinished(60000));
        const int code = regsvr.exitStatus() == QProcess::NormalExit ? regsvr.exitCode() : 128 + regsvr.exitCode();
        return {regsvr.readAllStandardError().toStdString() + regsvr.readAllStandardOutput().toStdString(), code};
    }
    static constexpr const char *kProgId = "RizoziDora.Vezuro";
    std::string library;
};

class VigiloProgramWithAnOldDamagedAddIn : public VigiloProgramWithADamagedAddIn {
protected:
    bool OldRegistration() const override { return true; }
};

} // namespace

// The damaged library passed every check of its layout and ended the program (SIGSEGV, or the loader's own
// assertion) at every start, without a word in the events. The program now starts without it and says why.
TEST_F(VigiloProgramWithADamagedAddIn, IsRefusedWithItsReasonAndTheProgramStarts)
{
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Automation->Server().AddIns().Items.size(), 0u);
    EXPECT_EQ(AddInsMenuItems(*window->menuBar()), std::nullopt);
    const std::string said = "Automation Error:The add-in RizoziDora.Vezuro was not loaded: its library " +
                             fs::canonical(library).string() +
                             " has changed since it was registered (register it again with vigilo-regsvr when the "
                             "change is meant)";
    const auto &lines = EventsList().Lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), said), lines.end()) << said;
}

// Registering the damaged library again ran its code in vigilo-regsvr itself, which ended with a segmentation fault
// (exit 139). Its code now runs in a child: the crash is told, with the exit code the README names (3), and the
// registration it had stays as it was. Deleted from the disk, it is unregistered by its path without its code
// (vigilo-regsvr /u said "no such file" while every start said the library "is not there").
TEST_F(VigiloProgramWithADamagedAddIn, RegisteringItAgainIsRefusedWithTheCrashAndOnceDeletedItCanBeUnregistered)
{
    const std::string resolved = fs::canonical(library).string();
    const auto [said, code] = RegSvr({QString::fromStdString(library)});
    EXPECT_EQ(code, 3) << said;
    EXPECT_TRUE(said.starts_with("vigilo-regsvr: " + resolved + ": the library crashed while it was loaded or in its "
                                 "DllRegisterServer (signal "))
        << said;
    const auto entry = com::LookupClass(kProgId);
    ASSERT_TRUE(entry && entry->Registered) << "the registration it had is kept, fingerprint and all";

    fs::remove(library);
    const auto [unregistered, unregisterCode] = RegSvr({"/u", QString::fromStdString(library)});
    EXPECT_EQ(unregisterCode, 0) << unregistered;
    EXPECT_EQ(unregistered, "Unregistered " + resolved + " (no longer on the disk)\n");
    EXPECT_FALSE(com::LookupClass(kProgId));
    EXPECT_FALSE(plat::Registry(plat::RegRoot::CurrentUser).keyExists(std::string(kAddInsKey) + "\\" + kProgId));
    const auto [again, againCode] = RegSvr({"/u", QString::fromStdString(library)});
    EXPECT_EQ(againCode, 1) << again;
    EXPECT_NE(again.find("no such file, and no add-in is registered with it"), std::string::npos) << again;
}

// A registration made before vigilo-regsvr kept the library's fingerprint has nothing to hold the library to, and
// its damaged copy ended the program at every start. It is refused until it is registered again, and the events
// name the command that does it.
TEST_F(VigiloProgramWithAnOldDamagedAddIn, IsRefusedUntilRegisteredAgainAndTheEventsNameTheCommand)
{
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Automation->Server().AddIns().Items.size(), 0u);
    const std::string resolved = fs::canonical(library).string();
    const std::string said = std::string("Automation Error:The add-in ") + kProgId + " was not loaded: its library " +
                             resolved + " was registered without the fingerprint Vigilo checks it by; register it "
                                        "again with: vigilo-regsvr " + resolved;
    EXPECT_TRUE(camera_test::HasLine(said)) << said << "\n" << camera_test::EventLines();
}

// A port box left with a number no port has used to jump back without a word (the FTP port even kept 70000, and
// the web server then listened on 70000 less 65536). Now the page says why it refuses it; a port in range goes in.
TEST_F(VigiloProgram, APortOutOfRangeIsToldAndTheBoxKeepsItsPort)
{
    TUserProfile &p = CurrentProfile();
    p.LocalIPPort = 8080;
    p.SetFTPPort("21");
    const struct {
        const char *tab;
        QLineEdit *TUploadOptionsFrm::*box;
        const char *typed, *shown;
        bool told;
    } cases[] = {
        {"Dara Dad Settings", &TUploadOptionsFrm::txtLocalIPPort, "70000", "8080", true},
        {"Dara Dad Settings", &TUploadOptionsFrm::txtLocalIPPort, "0", "8080", true},
        {"Dara Dad Settings", &TUploadOptionsFrm::txtLocalIPPort, "8081", "8081", false},
        {"Basic Settings", &TUploadOptionsFrm::txtFTPPort, "70000", "21", true},
        {"Basic Settings", &TUploadOptionsFrm::txtFTPPort, "2121", "2121", false},
    };
    for (const auto &c : cases)
        if (c.told)
            prompts->expect({.kind = testing_support::ScriptedPrompter::Kind::Message,
                             .text = "A port is a number from 1 to 65535.",
                             .icon = plat::MsgIcon::Error});
    std::vector<std::string> shown;
    std::vector<bool> focused;
    QTimer::singleShot(0, [&] {
        auto *dlg = dynamic_cast<TOptionsDlg *>(QApplication::activeModalWidget());
        auto *page = dlg ? dynamic_cast<TUploadOptionsFrm *>(dlg->Page()) : nullptr;
        ASSERT_NE(page, nullptr) << "F&TP Settings opens the upload page";
        ASSERT_TRUE(testing_support::ShowActive(*dlg));
        QTabBar *tabs = page->TabControl->tabBar();
        for (const auto &c : cases) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == QLatin1String(c.tab))
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            QLineEdit *box = page->*c.box;
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, c.typed);
            QTest::keyClick(box, Qt::Key_Tab);
            QApplication::processEvents();
            shown.push_back(box->text().toStdString());
            focused.push_back(box->hasFocus());
        }
        QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Settings", "F&TP Settings"));
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(cases[i].typed);
        EXPECT_EQ(shown[i], cases[i].shown);
        EXPECT_EQ(focused[i], cases[i].told) << "a refused port keeps the focus";
    }
    EXPECT_TRUE(prompts->finished());
    EXPECT_EQ(CurrentProfile().LocalIPPort, 8081);
    EXPECT_EQ(CurrentProfile().FTPPort(), "2121");
}

// Take Picture with no grab folder asks for one; cancelling that says so and beeps, and takes no picture.
TEST_F(VigiloProgram, CancellingTheFolderOfTakePictureBeeps)
{
    TUserProfile &p = CurrentProfile();
    p.GrabFolder = testing_support::testRoot() + "/no-such-folder";
    p.CaptureAlert = false;
    prompts->expectFolder(std::nullopt);
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Tools", "&Take Picture"));
    QApplication::processEvents();
    EXPECT_TRUE(prompts->finished());
    EXPECT_EQ(prompts->beeps(), 1);
    EXPECT_TRUE(camera_test::HasLine("Camera Info:Capturing frame cancelled"));
}

// The connection's first events line named the device and then the word camera again ("Synthetic camera camera").
TEST_F(VigiloProgram, TheConnectionLineNamesTheCameraOnce)
{
    const auto &lines = EventsList().Lines;
    EXPECT_TRUE(camera_test::HasLine("Camera Info:Connecting to Synthetic camera..."));
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const std::string &l) { return l.find("camera camera") != std::string::npos; }));
}

namespace {

// The mark drawn on a tool button's tile: its light pixels, whatever the tile's colour.
QImage TileMark(const QIcon &icon)
{
    const QImage tile = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QImage mark(tile.size(), QImage::Format_Mono);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            mark.setPixel(x, y, qGray(tile.pixel(x, y)) > 200 && qAlpha(tile.pixel(x, y)) > 200 ? 1 : 0);
    return mark;
}

} // namespace

// "Make Movie" and "Make HTML" drew the same "M" (and the two FTP buttons the same "F"): in the small look, which
// hides the captions, only the tiles' colours told them apart. Each main tool bar button has its own mark.
TEST_F(VigiloProgram, EveryMainToolButtonHasItsOwnMark)
{
    auto *bar = window->findChild<QToolBar *>("MainToolbar");
    ASSERT_NE(bar, nullptr);
    std::vector<std::pair<QString, QImage>> marks;
    for (QAction *a : bar->actions())
        if (a->objectName().startsWith("tbn_"))
            marks.emplace_back(a->objectName(), TileMark(a->icon()));
    ASSERT_EQ(marks.size(), 8u);
    for (std::size_t i = 0; i < marks.size(); ++i)
        for (std::size_t j = i + 1; j < marks.size(); ++j)
            EXPECT_NE(marks[i].second, marks[j].second) << marks[i].first.toStdString() << " and "
                                                        << marks[j].first.toStdString() << " look alike";
}

// Security mode's button reads "Security" while the mode is on, yet its tile kept the "V" of " VerEda ": the mark
// follows the caption, stays its own among the buttons, and comes back with the caption.
TEST_F(VigiloProgram, TheSecurityButtonsMarkFollowsItsCaption)
{
    // A mode set up before: the switch arms it at once.
    const std::string host = std::exchange(SecuritySettings().EmailHost, "smtp.example.test");
    auto *bar = window->findChild<QToolBar *>("MainToolbar");
    ASSERT_NE(bar, nullptr);
    QAction *security = window->Action("tbn_actToolsSecurity");
    const QImage off = TileMark(security->icon());
    QTest::mouseClick(bar->widgetForAction(security), Qt::LeftButton);
    ASSERT_EQ(security->text(), "Security");
    const QImage on = TileMark(security->icon());
    EXPECT_NE(on, off);
    for (QAction *a : bar->actions()) {
        if (a != security && a->objectName().startsWith("tbn_")) {
            EXPECT_NE(TileMark(a->icon()), on) << a->objectName().toStdString() << " looks alike";
        }
    }
    QTest::mouseClick(bar->widgetForAction(security), Qt::LeftButton);
    EXPECT_EQ(security->text(), " VerEda ");
    EXPECT_EQ(TileMark(security->icon()), off);
    SecuritySettings().EmailHost = host;
}

// The status panel cut a long error to its width (the path of a picture that could not be saved ended after some
// 45 characters) with no way to read the rest: the pointer over a cut panel shows the whole text as its tip.
TEST_F(VigiloProgram, ACutStatusTextShowsWholeAsTheTipOfItsPanel)
{
    const std::string folder = camera_test::RefusingGrabFolder(QString::fromStdString(testing_support::testRoot()) +
                                                               "/refusing-grabs-with-a-long-name");
    prompts->expect({.kind = testing_support::ScriptedPrompter::Kind::Message});
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Tools", "&Take Picture"));
    QApplication::processEvents();
    const std::string error = window->PanelText(4);
    ASSERT_TRUE(error.starts_with("Could not save " + folder)) << error;

    QWidget *bar = window->Status();
    const struct {
        int x;
        std::string tip;
    } cases[] = {
        {200, error},               // the cut error
        {500, ""},                  // the camera's name fits its panel
        {10, "VerEda Mode ON/OFF"}, // an icon keeps its own hint
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        const QPoint at(c.x, bar->height() / 2);
        testing_support::SendMouse(bar, QEvent::MouseMove, Qt::NoButton, at);
        EXPECT_EQ(bar->toolTip().toStdString(), c.tip);
    }
    // What the pointer resting there shows.
    const QPoint over(200, bar->height() / 2);
    testing_support::SendMouse(bar, QEvent::MouseMove, Qt::NoButton, over);
    QHelpEvent help(QEvent::ToolTip, over, bar->mapToGlobal(over));
    QApplication::sendEvent(bar, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), error);
    QToolTip::hideText();
}

// The gallery kept the entries of a grab folder the program no longer used: after Take Picture was given a new
// folder, the list held the old folder's pictures with the new picture after them. It now shows the new folder.
TEST_F(VigiloProgram, TheGalleryFollowsANewGrabFolder)
{
    const QString root = QString::fromStdString(testing_support::testRoot());
    const QString before = root + "/gallery-before", after = root + "/gallery-after";
    for (const QString &folder : {before, after}) {
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(before + "/old.jpg"));
    ASSERT_TRUE(picture.save(after + "/kept.jpg"));
    TUserProfile &p = CurrentProfile();
    p.GrabFolder = before.toStdString();
    p.GrabFileName = "shot.jpg";
    p.IncrementMethod = 3; // the name as it is
    p.CaptureAlert = false;
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&View", "&Refresh Gallery"));
    auto *list = window->Features().GalleryList();
    ASSERT_NE(list, nullptr);
    const auto names = [list] {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << QFileInfo(list->item(i)->text()).fileName();
        shown.sort();
        return shown.join(", ").toStdString();
    };
    ASSERT_EQ(names(), "old.jpg");

    // The folder goes away; Take Picture asks for another and saves there.
    QDir(before).removeRecursively();
    prompts->expectFolder(after.toStdString());
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Tools", "&Take Picture"));
    QApplication::processEvents();
    EXPECT_TRUE(prompts->finished());
    ASSERT_TRUE(QFileInfo::exists(after + "/shot.jpg"));
    EXPECT_EQ(names(), "kept.jpg, shot.jpg");
}

namespace {

// A settings store larger than the registry reads (64 MB): the program must start on its defaults as with a store
// it cannot read, say so once in the events, and leave the user's file as it is.
class VigiloProgramWithAnOversizedStore : public VigiloProgram {
protected:
    void SetUp() override
    {
        size = testing_support::WriteOversizedStore(hive);
        VigiloProgram::SetUp();
    }

    const std::string hive = plat::Registry::hiveFile(plat::RegRoot::CurrentUser);
    std::uintmax_t size = 0;
};

} // namespace

TEST_F(VigiloProgramWithAnOversizedStore, TheProgramStartsToldOnceAndLeavesTheFile)
{
    EXPECT_TRUE(window->isVisible());
    window->close();
    joins = {};
    window.reset();
    EXPECT_EQ(std::filesystem::file_size(hive), size);
    int told = 0;
    for (const std::string &line : EventsList().Lines)
        told += line.find("settings") != std::string::npos;
    EXPECT_EQ(told, 1) << ::testing::PrintToString(EventsList().Lines);
}
