// The pages in a real browser: Debian's chromium, headless, loads them from a small HTTP server on 127.0.0.1 that
// also serves the camera picture. The screenshot shows the picture, the DOM after some virtual time shows the refresh
// script ran, and hostile texts (each of which would change the DOM if it ever ran as script or markup) change
// nothing.
#include "tessel/PageMaker.h"
#include "tessel/tests/PageTestSupport.h"

#include "testing/PythonServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

using namespace tessel;

namespace {

// Port 0 lets the system choose a free port, so parallel test runs do not collide. The number is
// printed for the test to read and flushed at once, since output to a pipe is buffered and
// serve_forever does not return. The threading server can answer several browsers at the same
// time.
constexpr const char *kHttpServer = R"(
import http.server, functools, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
handler.log_message = lambda *a: None
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// The camera picture: a flat colour no page draws otherwise.
const QColor kPicture(255, 0, 255);

// Each test gets its own temporary folder and a server that serves it: save the pages with Save,
// load them with Run, then compare the outputs by position. The folder is declared before the
// server process and so outlives it.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip ends SetUp but TearDown still runs; killing a process that was not started does
        // nothing.
        if (QStandardPaths::findExecutable("chromium").isEmpty())
            GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(kPicture);
        // JPEG changes colours slightly even at quality 95, so the tests look for a colour near
        // this one and not for the exact value.
        ASSERT_TRUE(picture.save(dir.filePath("cam.jpg"), "JPEG", 95));
        std::string error;
        port = StartPythonServer(http, kHttpServer, {dir.path()}, "HTTP", error);
        ASSERT_NE(port, 0) << error;
    }
    void TearDown() override
    {
        // The server runs until it is killed; waiting for its end keeps the QProcess from being
        // destroyed while it still runs.
        http.kill();
        http.waitForFinished(5000);
    }

    std::string Address(const std::string &name) const
    {
        return "http://127.0.0.1:" + std::to_string(port) + "/" + name;
    }

    TPageContent Content(TPageKind kind) const
    {
        TPageContent c;
        c.Kind = kind;
        c.ImageAddress = Address("cam.jpg");
        // The same size as the saved picture, so it is drawn unscaled and its pixels can be
        // counted.
        c.Width = 320;
        c.Height = 240;
        // Well below the browser's 3000 ms of virtual time, so the refresh comes due before the
        // DOM is written out.
        c.PeriodMs = 500;
        c.Background = 0xF0E0D0;
        c.PageName = DefaultPageName(kind);
        c.OwnName = "Dara";
        return c;
    }

    void Save(const std::string &name, const std::string &bytes)
    {
        // Opened without the text flag, so the page's bytes and line ends reach the server
        // unchanged.
        QFile f(dir.filePath(QString::fromStdString(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // Chromium on each page at once, each with a new empty profile: "--dump-dom" output, or a screenshot when
    // Screenshot names the file.
    std::vector<std::string> Run(const std::vector<std::pair<std::string, std::string>> &pages)
    {
        // A QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> runs;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const auto &[page, screenshot] = pages[i];
            // The profile folder carries the run's number, because Chromium hands a page over to a
            // running browser that uses the same profile. The virtual time lets the pages' timers
            // run ahead without a real wait of three seconds.
            QStringList args{"--headless",
                             "--no-sandbox",
                             "--disable-gpu",
                             "--disable-quic",
                             "--no-first-run",
                             "--disable-background-networking",
                             "--disable-component-update",
                             "--disable-sync",
                             "--user-data-dir=" + dir.filePath(QString("profile%1").arg(i)),
                             "--virtual-time-budget=3000",
                             "--window-size=800,600",
                             "--hide-scrollbars"};
            args << (screenshot.empty() ? QString("--dump-dom")
                                        : "--screenshot=" + dir.filePath(QString::fromStdString(screenshot)));
            args << QString::fromStdString(Address(page));
            auto run = std::make_unique<QProcess>();
            run->start("chromium", args);
            runs.push_back(std::move(run));
        }
        std::vector<std::string> out;
        // All browsers are started before the first wait, and the results are collected in the
        // order of the pages, so out[i] belongs to pages[i] whichever ends first.
        for (auto &run : runs) {
            EXPECT_TRUE(run->waitForFinished(120000));
            out.push_back(run->readAllStandardOutput().toStdString());
        }
        return out;
    }

    // The DOM's tags with their attribute names, through the same tokenizer the page tests use.
    static std::vector<QStringList> Shapes(const std::vector<std::string> &doms)
    {
        std::vector<QStringList> out;
        for (const tessel_test::Parsed &p : tessel_test::ParsePages(doms))
            out.push_back(tessel_test::Shape(p.tags));
        return out;
    }

    // Texts that change the DOM if they ever run as script or markup.
    static void MakeHostile(TPageContent &c)
    {
        // A run of this script leaves a class on the body, which stays visible in the dumped DOM.
        const std::string mark = "document.body.className='pwned'";
        c.Title = "</title><script>" + mark + "</script>";
        c.HeaderText = "<img src=x onerror=\"" + mark + "\">";
        // Breaks out of a quoted attribute. The last quote is left off, because the page's own
        // closing quote would complete the handler.
        c.ImageCaption = "\" onload=\"" + mark;
        // Added to a working address, this tries two ways out: ending a quoted script string to
        // run an expression, and closing the script element to open a new one.
        c.ImageAddress += "\"+(" + mark + ")+\"</script><script>" + mark + "</script>";
        c.OwnName = "</p></td><script>" + mark + "</script>";
        // An apostrophe is allowed in a file name but would end a single-quoted string.
        c.PageName = "it's.html";
    }

    QTemporaryDir dir;
    QProcess http;
    quint16 port = 0;
};

} // namespace

TEST_F(BrowserTest, ShowsThePictureAndRunsTheRefresh)
{
    Save("webcam.html", MakeStandardPage(Content(TPageKind::Standard)));
    Save("buddies.html", BuildBuddiesPage(Content(TPageKind::Buddies)));
    // One run gives either a screenshot or a DOM, so the standard page is loaded twice; out[0]
    // belongs to the screenshot and is not looked at.
    const std::vector<std::string> out = Run({{"webcam.html", "shot.png"}, {"webcam.html", ""}, {"buddies.html", ""}});
    QImage shot(dir.filePath("shot.png"));
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(PM_RENDER_DIR);
    shot.save(QString(PM_RENDER_DIR) + "/tessel_page_in_chromium.png");
    int picture = 0, background = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The differences of the three channels from magenta are added up, and a sum below 40
            // counts as the picture: (250, 8, 247) gives 5 + 8 + 8 = 21. The comparison adds 1 or
            // 0.
            picture += std::abs(c.red() - 255) + std::abs(c.green()) + std::abs(c.blue() - 255) < 40;
            // The page's flat background is compared exactly. Content sets 0xF0E0D0, whose lowest
            // byte is red, hence the reversed order here.
            background += c == QColor(0xD0, 0xE0, 0xF0);
        }
    // Nine tenths of the 76800 picture pixels, 69120, must be found, which leaves room for JPEG
    // noise. The window's 480000 pixels leave 403200 outside the picture, so 100000 of background
    // is a low bar.
    EXPECT_GT(picture, 320 * 240 * 9 / 10);
    EXPECT_GT(background, 100000);
    // The refresh script set the picture's address with "?" and a time.
    const QRegularExpression refreshed("src=\"http://127\\.0\\.0\\.1:\\d+/cam\\.jpg\\?\\d{10,}\"");
    EXPECT_TRUE(QString::fromStdString(out[1]).contains(refreshed)) << out[1];
    // No buddy is filled in here, so exactly one picture, the user's own, carries the refreshed
    // address.
    EXPECT_EQ(QString::fromStdString(out[2]).count(refreshed), 1) << out[2];
}

TEST_F(BrowserTest, HostileTextsAddNothingToTheDom)
{
    std::vector<std::pair<std::string, std::string>> runs;
    for (const TPageKind kind : {TPageKind::Standard, TPageKind::Buddies, TPageKind::Popup}) {
        TPageContent plain = Content(kind);
        TPageContent hostile = Content(kind);
        MakeHostile(hostile);
        hostile.Buddies[0] = {"<script>document.body.className='pwned'</script>",
                              Address("cam.jpg") + "\"+(document.body.className='pwned')+\""};
        // Both pages get one buddy, so the same pictures are expected in each and a difference in
        // shape comes from the texts.
        plain.Buddies[0] = {"Ann", Address("cam.jpg")};
        const std::string k = std::to_string(static_cast<int>(kind));
        if (kind == TPageKind::Popup) {
            Save("plain" + k + ".html", MakeLinkPage(plain));
            Save("hostile" + k + ".html", MakeLinkPage(hostile));
        } else {
            Save("plain" + k + ".html",
                 kind == TPageKind::Standard ? MakeStandardPage(plain) : BuildBuddiesPage(plain));
            Save("hostile" + k + ".html",
                 kind == TPageKind::Standard ? MakeStandardPage(hostile) : BuildBuddiesPage(hostile));
        }
        // Plain and hostile pages are queued in pairs, which the checks below rely on: 0 with 1, 2
        // with 3, 4 with 5.
        runs.push_back({"plain" + k + ".html", ""});
        runs.push_back({"hostile" + k + ".html", ""});
    }
    const std::vector<std::string> doms = Run(runs);
    const std::vector<QStringList> shapes = Shapes(doms);
    for (std::size_t i = 0; i + 1 < doms.size(); i += 2) {
        // Two pages that failed to load would have equal, empty shapes, so the plain one must hold
        // some tags.
        EXPECT_FALSE(shapes[i].isEmpty()) << runs[i].first;
        EXPECT_EQ(shapes[i + 1], shapes[i]) << runs[i + 1].first << "\n" << doms[i + 1];
        // Shapes hold attribute names without values, so the value is looked for separately. The
        // hostile texts write pwned in single quotes, so their text shown on the page does not
        // match this search.
        EXPECT_EQ(doms[i + 1].find("class=\"pwned\""), std::string::npos) << doms[i + 1];
    }
}

// Words typed in any script reach the browser as typed, whatever the page's charset: the title, the header, the
// picture's caption and the names under the buddies' pictures.
TEST_F(BrowserTest, TypedWordsInAnyScriptShowAsTyped)
{
    // The words mix Latin, Cyrillic, Japanese and Greek letters, which no single-byte code page
    // holds together.
    const std::string title = "Kamera Łódź", header = "Сад – 庭の花", caption = "Ça va? “ok” €5",
                      own = "Ωmega & Ζήτα";
    TPageContent standard = Content(TPageKind::Standard);
    standard.Title = title;
    standard.HeaderText = header;
    standard.ImageCaption = caption;
    TPageContent buddies = Content(TPageKind::Buddies);
    buddies.Title = title;
    buddies.OwnName = own;
    buddies.Buddies[0] = {"Ørsted", Address("cam.jpg")};
    Save("webcam.html", MakeStandardPage(standard));
    Save("buddies.html", BuildBuddiesPage(buddies));
    const std::vector<std::string> doms = Run({{"webcam.html", ""}, {"buddies.html", ""}});
    // Stops the test here if an output is missing, since the checks below index both.
    ASSERT_EQ(doms.size(), 2u);
    for (const std::string &dom : doms)
        EXPECT_NE(dom.find("<title>" + title + "</title>"), std::string::npos) << dom;
    EXPECT_NE(doms[0].find(header), std::string::npos) << doms[0];
    EXPECT_NE(doms[0].find("alt=\"" + caption + "\""), std::string::npos) << doms[0];
    // The browser writes an ampersand in text as "&amp;" when it dumps the DOM, so the expected
    // name differs from the one typed.
    EXPECT_NE(doms[1].find("Ωmega &amp; Ζήτα"), std::string::npos) << doms[1];
    EXPECT_NE(doms[1].find("Ørsted"), std::string::npos) << doms[1];
}
