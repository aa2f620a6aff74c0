// The capture pipeline on the synthetic camera and a fixed clock: the naming rules, the program folder tests,
// the temporary upload file and its remote name, the thumbnail, local saves into the gallery, the prompts and
// cancellations, and deliveries to a network folder that keep the last five pictures.
#include "camera/capture/CapturePipeline.h"
#include "camera/profiles/CameraServices.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/tests/CameraTestSupport.h"
#include "camera/upload/FtpRequestHandler.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace cam;
using camera_test::FileBytes;
using camera_test::HasLine;

namespace {

// In a file name this moment reads 122403-1405-7: month, day and two-digit year, then hour and
// minute, then the second without a leading zero.
const plat::DateTime kChristmasEve{2003, 12, 24, 14, 5, 7, 0};

} // namespace

// Each naming method over a run of captures; a fresh set of counters is a program restart.
TEST(NextFileNameTest, EachMethodNamesTheCapturesOfARun)
{
    // names lists the results of successive calls that share one set of counters, in order.
    struct Case {
        const char *what;
        int method, index, count;
        std::string base;
        std::vector<std::string> names;
    };
    // Method 0x101 has the low byte 1 and so counts up like method 1. Rolling with a count of 3
    // goes 1, 2, 3 and back to 1. The stamp or number goes before the last dot of the file name
    // itself; with no dot there, the name comes back unchanged, even if a folder has one.
    const Case cases[] = {
        {"time", 0, 0, 0, "/g/webcam.jpg", {"/g/webcam122403-1405-7.jpg", "/g/webcam122403-1405-7.jpg"}},
        {"increment", 1, 10, 0, "/g/cam.jpg", {"/g/cam10.jpg", "/g/cam11.jpg", "/g/cam12.jpg"}},
        {"only the low byte counts", 0x101, 3, 0, "/g/cam.jpg", {"/g/cam3.jpg", "/g/cam4.jpg"}},
        {"rolling", 2, 0, 3, "/g/cam.jpg", {"/g/cam1.jpg", "/g/cam2.jpg", "/g/cam3.jpg", "/g/cam1.jpg", "/g/cam2.jpg"}},
        {"other methods", 3, 0, 0, "/g/cam.jpg", {"/g/cam.jpg"}},
        {"stamp before the file's own dot", 0, 0, 0, "/g/my.pics/cam.x.jpg", {"/g/my.pics/cam.x122403-1405-7.jpg"}},
        {"a dot in a folder only", 0, 0, 0, "/g/my.pics/webcam", {"/g/my.pics/webcam"}},
        {"no dot at all", 1, 5, 0, "/g/webcam", {"/g/webcam"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TUserProfile profile;
        profile.IncrementMethod = c.method;
        profile.IncrementIndex = c.index;
        profile.IncrementFileCount = c.count;
        // The profile is shared by both runs and the counters are not. If the running number were
        // kept in the profile, the second increment run would begin at cam13.jpg instead of
        // cam10.jpg.
        for (int run = 0; run < 2; ++run) {
            TNamingCounters counters;
            for (const std::string &expected : c.names)
                EXPECT_EQ(NextFileName(c.base, profile, counters, kChristmasEve), expected);
        }
        EXPECT_EQ(profile.IncrementIndex, c.index); // never written back
    }
}

TEST(ProgramFolderTest, OnlyPathsThatBeginWithTheProgramFolderAreInIt)
{
    const std::string program = "/opt/vigilo/";
    struct Case {
        std::string path;
        bool inside;
        std::string relative;
    };
    // Case is ignored, and the folder must stand at the very start, so a backup path that contains
    // it further on is outside. The program folder itself is inside but stays absolute, as cutting
    // the prefix would leave nothing. A path that is already relative counts as outside and is
    // returned as it is.
    const Case cases[] = {
        {"/opt/vigilo/Grabs", true, "Grabs"},
        {"/OPT/Vigilo/Grabs/", true, "Grabs/"},
        {"/opt/vigilo/", true, "/opt/vigilo/"},
        {"/mnt/backup/opt/vigilo/Grabs", false, "/mnt/backup/opt/vigilo/Grabs"},
        {"Grabs", false, "Grabs"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsInProgramFolder(c.path, program), c.inside);
        EXPECT_EQ(MakeProgramRelative(c.path, program), c.relative);
    }
}

TEST(ProgramFolderTest, FoldersResolveBelowTheProgramFolderOrFallBackToIt)
{
    const std::string root = testing_support::testRoot();
    const std::string program = root + "/prog/";
    // The folders have to exist on disk, because the result depends on that: a missing one,
    // relative or absolute, resolves to the program folder.
    QDir().mkpath(QString::fromStdString(program + "Grabs"));
    QDir().mkpath(QString::fromStdString(root + "/elsewhere"));
    EXPECT_EQ(ResolveFolder("Grabs", program), program + "Grabs");
    EXPECT_EQ(ResolveFolder(program + "Grabs", program), program + "Grabs");
    EXPECT_EQ(ResolveFolder(root + "/elsewhere", program), root + "/elsewhere");
    EXPECT_EQ(ResolveFolder("Missing", program), program);
    EXPECT_EQ(ResolveFolder(root + "/missing", program), program);
}

namespace {

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        synthetic = camera_test::InstallSyntheticCamera();
        profile.UpdateGallery = true;
        profile.SaveFileType = 8;
        profile.SetFTPFileName("cam.jpg");
        profile.SetFTPRename(true);
        root = QString::fromStdString(testing_support::testRoot());
        // The grab folder must exist, or a local grab would ask the user for another one.
        QDir().mkpath(root + "/prog/Grabs");
        // The path ends in a slash because folder names are appended to it directly.
        pipe.ProgramFolderPath = root.toStdString() + "/prog/";
        profile.GrabFolder = "Grabs";
        // With the clock fixed, names that carry a time stamp can be written out in the tests.
        pipe.Hooks.Now = [] { return kChristmasEve; };
        // A port no connection can use: the upload takes the picture's names, then ends at once, with no network.
        profile.SetFTPPort("0");
        // The names are read from the client at the end of an upload, so the list shows what the
        // uploader was really set to send, even though no connection is made.
        handler.OnUploadEnded = [this] { uploads.push_back({client.HostFileName, client.LocalFileName}); };
        EventsList().Lines.clear();
    }

    TUserProfile &profile = CurrentProfile();
    TSyntheticDevice *synthetic = nullptr;
    // The order of these members matters: the uploader refers to the client, the handler to the
    // uploader and the pipeline to the handler. Members are built in the order declared and
    // destroyed in reverse, so each finds the one it refers to alive.
    TFtpClient client;
    TFtpUploader up{client, CurrentProfile()};
    TFtpRequestHandler handler{up};
    TCapturePipeline pipe{CurrentProfile(), handler};
    QString root;
    // The uploads the handler was given: the remote name and the local file.
    std::vector<std::pair<std::string, std::string>> uploads;
};

} // namespace

TEST_F(PipelineTest, AnUploadSavesAPrivateTemporaryFileAndSendsItUnderTheTemporaryRemoteName)
{
    ASSERT_TRUE(pipe.CaptureAndDeliver(ctUpload));
    ASSERT_EQ(uploads.size(), 1u);
    // With renaming on, the picture travels as t_cam.jpg; further down, with it off, the same
    // profile name is sent as cam.jpg at once.
    EXPECT_EQ(uploads[0].first, "t_cam.jpg");
    const QString local = QString::fromStdString(uploads[0].second);
    EXPECT_EQ(local.toStdString(), pipe.TempFolder() + "webcam_tmp.jpg");
    // Reading the file back shows that it was completely written and is still there after the
    // upload ended.
    EXPECT_EQ(QImage(local).size(), QSize(320, 240));
    // Our own folder, not a fixed name in the shared temporary folder.
    EXPECT_NE(QFileInfo(local).path(), QDir::tempPath());
    // The mask keeps the read and write bits of group and others; an empty result means that
    // neither can list or change the folder.
    EXPECT_EQ(QFileInfo(QFileInfo(local).path()).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    EXPECT_EQ(pipe.LastSavedFile, local.toStdString());
    EXPECT_TRUE(pipe.Gallery.Files.empty()); // the temporary file is no gallery picture
    EXPECT_TRUE(HasLine("Camera Info:Capturing frame for upload"));

    profile.SetFTPRename(false);
    ASSERT_TRUE(pipe.CaptureAndDeliver(ctUpload));
    EXPECT_EQ(uploads.back().first, "cam.jpg");
}

TEST_F(PipelineTest, AnUploadWhoseSaveFailsIsReportedOnceAndSendsNothing)
{
    // A folder holds the upload file's name: the save fails.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(pipe.TempFolder() + "webcam_tmp.jpg")));
    EXPECT_FALSE(pipe.CaptureAndDeliver(ctUpload));
    int reports = 0;
    // The comparison adds 1 for each line that begins with the text. Exactly one is wanted, so the
    // failure is not reported again on its way up through the callers.
    for (const std::string &line : EventsList().Lines)
        reports += line.rfind("Camera Error:Could not save ", 0) == 0;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(uploads.empty());
}

TEST_F(PipelineTest, TheThumbnailBecomesTheLastSavedFileWhileTheFullPictureStaysLoaded)
{
    profile.FTPThumbnail = true;
    profile.FTPThumbnailWidth = 80;
    profile.FTPThumbnailHeight = 60;
    ASSERT_TRUE(pipe.CaptureAndDeliver(ctUpload));
    // LastSavedFile moves on to the thumbnail, while the recorded upload below holds the full
    // picture. Code that needs the full picture cannot go by LastSavedFile.
    EXPECT_EQ(pipe.LastSavedFile, pipe.TempFolder() + "webcam_tmp_thumb.jpg");
    EXPECT_EQ(QImage(QString::fromStdString(pipe.LastSavedFile)).size(), QSize(80, 60));
    EXPECT_EQ(pipe.Imaging.Picture.size(), QSize(320, 240));
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].second, pipe.TempFolder() + "webcam_tmp.jpg");
}

TEST_F(PipelineTest, ALocalGrabIsNamedByTheProfileAndListedInTheGallery)
{
    profile.IncrementMethod = 1;
    profile.IncrementIndex = 10;
    profile.GrabFileName = "";
    // Both grabs use the same pipeline, whose counters carry on from 10 to 11 while the profile's
    // index stays at 10.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(pipe.CaptureAndDeliver(ctGrab));
    const std::string grabs = pipe.ProgramFolderPath + "Grabs/";
    EXPECT_EQ(pipe.Gallery.Files, (std::vector<std::string>{grabs + "webcam10.jpg", grabs + "webcam11.jpg"}));
    EXPECT_FALSE(QImage(QString::fromStdString(grabs + "webcam11.jpg")).isNull());
    // A local grab ends with the saved file and never reaches the upload handler.
    EXPECT_TRUE(uploads.empty());
}

TEST_F(PipelineTest, NoCameraIsAFailureWithACameraErrorLine)
{
    profile.DeviceName = "";
    EXPECT_FALSE(pipe.CaptureAndDeliver(ctUpload));
    // The whole list is compared, so the error must be the only line: the capture is not announced
    // before the camera is found missing.
    EXPECT_EQ(EventsList().Lines, (std::vector<std::string>{"Camera Error:Could not perform Capturing frame for "
                                                            "upload. Please make sure a camera is connected to the "
                                                            "computer."}));
    EXPECT_EQ(synthetic->FramesGrabbed, 0);
    EXPECT_TRUE(uploads.empty());
}

TEST_F(PipelineTest, DecliningTheCapturePromptOrTheFolderChoiceStopsBeforeTheGrab)
{
    testing_support::ScriptedPrompter prompter;
    profile.CaptureAlert = true;
    prompter.expectMessage("Capturing frame. Would you like to continue?", plat::IdNo);
    // Declining the prompt counts as handled and returns true, whereas cancelling the folder
    // choice further down returns false.
    EXPECT_TRUE(pipe.CaptureAndDeliver(ctGrab));
    EXPECT_TRUE(HasLine("Camera Info:Capturing frame cancelled."));

    // The alert has to be off again, or the next capture would stop at the prompt and not get as
    // far as the folder.
    profile.CaptureAlert = false;
    // This folder does not exist, which is what makes the pipeline ask for one; the empty answer
    // scripted next is the user's cancel.
    profile.GrabFolder = (root + "/gone").toStdString();
    prompter.expectFolder(std::nullopt);
    EXPECT_FALSE(pipe.CaptureAndDeliver(ctGrab));
    EXPECT_TRUE(HasLine("Camera Info:Capturing frame cancelled"));
    // The count covers both captures so far, so just one of the two refusals beeped.
    EXPECT_EQ(prompter.beeps(), 1);
    EXPECT_EQ(synthetic->FramesGrabbed, 0);

    // A chosen folder is kept in the profile and used.
    prompter.expectFolder((root + "/prog/Grabs").toStdString());
    EXPECT_TRUE(pipe.CaptureAndDeliver(ctGrab));
    EXPECT_EQ(profile.GrabFolder, (root + "/prog/Grabs").toStdString());
    // The name carries the time stamp of the fixed clock, and the file lies in the folder just
    // chosen.
    EXPECT_TRUE(QFile::exists(root + "/prog/Grabs/webcam122403-1405-7.jpg"));
    // Each scripted answer has been used, so no expected question was left out.
    EXPECT_TRUE(prompter.finished());
}

// Seven deliveries to a network folder with the last five kept: the newest under the main name, the five before
// it under _1 (newest) to _5, the thumbnails the same; the first picture is gone.
TEST_F(PipelineTest, SevenNetworkDeliveriesKeepTheLastFiveCopies)
{
    const QString share = root + "/share";
    QDir().mkpath(share);
    profile.NetworkDrive = true;
    profile.NetworkDriveFolder = share.toStdString();
    profile.FTPSaveCache = true;
    profile.FTPThumbnail = true;
    profile.FTPThumbnailWidth = 40;
    profile.FTPThumbnailHeight = 30;
    // The temporary files are overwritten by the next capture, so their bytes are kept after each
    // delivery to compare with the copies later. With thumbnails on, LastSavedFile names the small
    // picture.
    std::vector<QByteArray> pictures, thumbs;
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(pipe.CaptureAndDeliver(ctUpload));
        pictures.push_back(FileBytes(QString::fromStdString(pipe.TempFolder() + "webcam_tmp.jpg")));
        thumbs.push_back(FileBytes(QString::fromStdString(pipe.LastSavedFile)));
    }
    // With the network drive on, the picture is copied to the folder instead of being handed to
    // the upload.
    EXPECT_TRUE(uploads.empty());
    QStringList expected{"webcam.jpg", "webcam_thumb.jpg"};
    for (int n = 1; n <= 5; ++n)
        expected << QString("webcam_%1.jpg").arg(n) << QString("webcam_thumb_%1.jpg").arg(n);
    // The folder listing comes sorted by name, so the twelve expected names, two current and ten
    // older, are sorted too.
    expected.sort();
    EXPECT_EQ(QDir(share).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(FileBytes(share + "/webcam.jpg"), pictures[6]);
    EXPECT_EQ(FileBytes(share + "/webcam_thumb.jpg"), thumbs[6]);
    // Copy n is the picture taken n deliveries before the newest: _1 is pictures[5], _5 is
    // pictures[1], and pictures[0] has dropped out.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(FileBytes(share + QString("/webcam_%1.jpg").arg(n)), pictures[6 - n]) << n;
        EXPECT_EQ(FileBytes(share + QString("/webcam_thumb_%1.jpg").arg(n)), thumbs[6 - n]) << n;
    }
    // If the synthetic camera gave the same picture each time, the comparisons above would pass in
    // any order; this shows that its frames differ.
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_TRUE(HasLine("Camera Info:Saved image to network drive"));
}

TEST_F(PipelineTest, AFailedNetworkCopyIsReportedAsAFailure)
{
    const QString share = root + "/share";
    QDir().mkpath(share + "/webcam.jpg"); // the main name is taken by a folder
    profile.NetworkDrive = true;
    profile.NetworkDriveFolder = share.toStdString();
    // The picture was captured and saved locally, yet the delivery as a whole counts as failed
    // when the copy does.
    EXPECT_FALSE(pipe.CaptureAndDeliver(ctUpload));
    EXPECT_TRUE(HasLine("Camera Error:Could not save image to network drive " + share.toStdString()));
    EXPECT_FALSE(HasLine("Camera Info:Saved image to network drive"));
    // The filter lists plain files, so the folder named webcam.jpg does not appear and anything
    // found would be a leftover of the copy.
    EXPECT_EQ(QDir(share).entryList(QDir::Files), QStringList()); // no half-written copy left behind
}
