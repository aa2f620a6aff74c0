// Multimedia objects and placeholders on a real page with the fake player: the player bar or the note icon,
// plays by themselves as often as the record asks and stop when the page is edited, a missing video file in the
// label, placeholders that show by mode (anchors in anchor preview), anchors and auto links registered with the
// page, widths of reference and data-source elements, and a page of them rendered for a person to look at.
#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/Rendered.h"
#include "objects/tests/ObjectsOnPage.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyMultimedia.h"
#include "objects/uMyyZoneModel.h"
#include "pageview/uVekpage.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakeMediaPlayer.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/StyleTableEditor.h"
#include "write/VeksetEditor.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testing_support::DocumentBuilder;
using testing_support::FakeFrameSet;
using testing_support::FakeMediaPlayer;
using testing_support::FakeMediaPlayers;
using testing_support::ScriptedPrompter;

namespace {

// Builds the objects for a real page. The helpers only fill records in the document; controls and
// players come into being when show() puts the objects on the page, so every setting of a record
// has to be made before it.
class MediaOnPage : public testing_support::ObjectsOnPage {
protected:
    QTemporaryDir dir;
    FakeMediaPlayers players;

    void SetUp() override
    {
        // The base fixture comes first; the controls for forms and media are then installed before
        // a test can show an object.
        ObjectsOnPage::SetUp();
        InstallFormControls();
        InstallMediaControls();
    }

    // A file object whose data is a few bytes of a file written for the test.
    TVekoggetto *mediaFile(const char *name)
    {
        const std::string path = (dir.path() + "/" + name).toStdString();
        // These bytes are not a playable sound and need not be, since the fake player only counts
        // its plays. The unnamed stream closes the file before the document takes it in.
        std::ofstream(path) << "RIFF....WAVE";
        return TVeksetEditor(b.doc).AddFileObject(path);
    }
    TVekoggetto *media(vek::MediaType subtype, TVekoggetto *file, bool autostart = false, int loops = 1)
    {
        TVekoggetto *o = b.make(multiMedia, static_cast<int>(subtype));
        // Without a file the number is -1, which refers to no object.
        vek::MediaEdit(*o).SetPlayed(file ? file->Id() : -1);
        vek::MediaEdit(*o).SetAutostart(autostart);
        vek::MediaEdit(*o).SetLoops(loops);
        vek::MediaEdit(*o).SetWidth(160);
        vek::MediaEdit(*o).SetHeight(120);
        // With percent off, width and height are pixels: the video below comes up at exactly 160
        // by 120.
        vek::MediaEdit(*o).SetPercent(false);
        return o;
    }
    TVekoggetto *element(int subtype, std::int32_t subject = 0)
    {
        TVekoggetto *o = b.make(shortObj, subtype);
        // What the subject means depends on the subtype: for an anchor (14) it is its number, for
        // an auto link (13) the number of the object it leads to.
        vek::ElementEdit(*o).SetSubject(subject);
        return o;
    }
    // Pixels a control paints that are not its page's background (from column FromX on).
    static int painted(const TMyyVisual &c, int fromX = 0)
    {
        // The control paints into a white image of its own size, so whatever differs from white
        // was drawn by it. No window is involved, and a control that shows nothing gives 0.
        QImage image(c.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        c.PaintObject(p, image.rect());
        p.end();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = fromX; x < image.width(); ++x)
                n += image.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }
};

TEST_F(MediaOnPage, ASoundShowsThePlayerBarOrWhenItPlaysByItselfANoteIcon)
{
    TVekoggetto *bar = media(vek::MediaType::Sound, mediaFile("a.wav"));
    TVekoggetto *note = media(vek::MediaType::Sound, mediaFile("b.wav"), true);
    show({bar, note}, false);
    auto *withBar = control<TMyyMultimedia>(bar);
    auto *withNote = control<TMyyMultimedia>(note);
    ASSERT_TRUE(withBar && withNote);
    ASSERT_NE(withBar->Player, nullptr);
    EXPECT_TRUE(withBar->Player->isVisible());
    // A sound ignores the 160 by 120 of its record: it takes the fixed size of the player bar or,
    // when it starts by itself, that of the icon.
    EXPECT_EQ(withBar->size(), QSize(PlayerBarWidth, PlayerBarHeight));
    EXPECT_EQ(withNote->size(), QSize(18, 18));
    EXPECT_EQ(withNote->Icon, TMediaIcon::nota);
    EXPECT_FALSE(withNote->Player->isVisible());
    EXPECT_TRUE(players.made.size() >= 2);
    for (FakeMediaPlayer *p : players.made)
        EXPECT_EQ(p->plays, 0) << "nothing plays while the page is edited";
}

TEST_F(MediaOnPage, AnAutostartingSoundPlaysAsOftenAsAskedAndStopsWhenThePageIsEdited)
{
    TVekoggetto *sound = media(vek::MediaType::Sound, mediaFile("loop.wav"), true, 3);
    fs.readOnly = true;
    show({sound}, true);
    auto *c = control<TMyyMultimedia>(sound);
    ASSERT_NE(c, nullptr);
    // The player made last belongs to the control that show() has just put up.
    FakeMediaPlayer &player = *players.made.back();
    EXPECT_EQ(player.state, TMediaState::Playing);
    // The limit of 10 keeps a sound that never stops from hanging the test. Three plays are the
    // start and two restarts; the third end leaves the player no longer playing.
    for (int ends = 0; ends < 10 && player.state == TMediaState::Playing; ++ends)
        player.Finish();
    EXPECT_EQ(player.plays, 3);
    EXPECT_EQ(vek::Media(*c->Obj()).PlaysLeft(), 0) << "the plays left are counted in the record";

    TVekoggetto *endless = media(vek::MediaType::Sound, mediaFile("ever.wav"), true, -1);
    show({endless}, true);
    FakeMediaPlayer &loop = *players.made.back();
    for (int ends = 0; ends < 20; ++ends)
        loop.Finish();
    // One play from the start and one after each of the 20 ends.
    EXPECT_EQ(loop.plays, 21) << "-1 plays until the page leaves reading";
    fs.readOnly = false;
    page->SetReadOnly(false);
    EXPECT_EQ(loop.state, TMediaState::Closed);
    // An end reported after the player was closed must not start it again, so the count stays at
    // 21.
    loop.Finish();
    EXPECT_EQ(loop.plays, 21);
}

TEST_F(MediaOnPage, AVideoWhoseFileIsMissingSaysSoInItsLabelAndDoesNotPlay)
{
    TVekoggetto *file = b.doc.Objects().Register(b.doc.Objects().NewObject(genLink));
    vek::FileEdit(*file).SetName("clip.avi");
    // Only a name is asked for and nothing is written there, so the file object points to a file
    // that does not exist.
    const std::string gone = b.doc.PrivateFolder().TempFileName("clip.avi");
    file->ExternalFile = gone;
    TVekoggetto *video = media(vek::MediaType::Video, file, true);
    ScriptedPrompter prompter;
    // Announced before show(), because the missing file is noticed while the page is being built.
    // The same words must then stand in the label.
    prompter.expect({.text = "File not found: " + gone});
    show({video}, true);
    auto *c = control<TMyyMultimedia>(video);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->InfoLabel, nullptr);
    EXPECT_EQ(c->InfoLabel->text().toStdString(), "File not found: " + gone);
    EXPECT_TRUE(c->InfoLabel->isVisible());
    for (FakeMediaPlayer *p : players.made)
        EXPECT_EQ(p->plays, 0);
    // The video keeps the size of its record, so the missing file does not shift the rest of the
    // page.
    EXPECT_EQ(c->size(), QSize(160, 120));
}

TEST_F(MediaOnPage, PlaceholdersShowWhileThePageIsEditedAndAnchorsInAnchorPreview)
{
    TVekoggetto *start = b.make(inizioForm, 1);
    TVekoggetto *hidden = b.make(inputStat, static_cast<int>(vek::FieldType::Hidden));
    vek::FieldEdit(*hidden).SetName("h");
    TVekoggetto *anchor = element(14, 3);
    TVekoggetto *triangle = element(15);
    struct Case {
        bool readOnly, anchorPreview;
        bool start, hidden, anchor, triangle;
    };
    // While editing all four show. While reading only the triangle is left, and anchor preview
    // adds the anchor but neither the form start nor the hidden field.
    for (const Case k : {Case{false, false, true, true, true, true}, Case{true, false, false, false, false, true},
                         Case{true, true, false, false, true, true}}) {
        SCOPED_TRACE(std::to_string(k.readOnly) + " " + std::to_string(k.anchorPreview));
        fs.anchorPreview = k.anchorPreview;
        show({start, hidden, anchor, triangle}, k.readOnly);
        // The control is there in every mode, and only what it paints differs; more than 20 pixels
        // count as shown. The function returns a value, so it cannot use ASSERT and guards the
        // null pointer itself.
        const auto shows = [&](TVekoggetto *o) {
            TMyyBelPanel *panel = control<TMyyBelPanel>(o);
            EXPECT_NE(panel, nullptr);
            return panel && painted(*panel) > 20;
        };
        EXPECT_EQ(shows(start), k.start);
        EXPECT_EQ(shows(hidden), k.hidden);
        EXPECT_EQ(shows(anchor), k.anchor);
        EXPECT_EQ(shows(triangle), k.triangle);
    }
    EXPECT_NE(control<TMyyInizioForm>(start), nullptr);
}

TEST_F(MediaOnPage, AnchorsAndAutoLinksRegisterWithTheirPage)
{
    TVekoggetto *target = b.link("http://example.org/");
    TVekoggetto *anchor = element(14, 3);
    TVekoggetto *launcher = element(13, target->Id());
    // Set before the page is shown, because the auto link is followed during show() and not on a
    // later click.
    fs.activePreview = true;
    show({anchor, launcher}, true);
    EXPECT_TRUE(page->HasAnchors());
    // The next number is one past the anchor's 3, though no anchors 1 and 2 exist.
    EXPECT_EQ(page->NextAnchorNumber(), 4);
    ASSERT_EQ(fs.followed.size(), 1u) << "an auto link is followed when the page shows in active preview";
    EXPECT_EQ(fs.followed[0]->Id(), target->Id());

    // A click on an anchor of a read page follows the anchor itself.
    fs.followed.clear();
    fs.readOnly = true;
    TMyyBelPanel *panel = control<TMyyBelPanel>(anchor);
    ASSERT_NE(panel, nullptr);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        testing_support::SendMouse(panel, type, Qt::LeftButton, QPoint(5, 5));
    ASSERT_EQ(fs.followed.size(), 1u);
    EXPECT_EQ(fs.followed[0]->Id(), anchor->Id());

    // Showing another page removes the controls of this one, and each anchor has to sign off as it
    // goes; otherwise the page would go on reporting anchors it no longer has.
    page->ShowPage(static_cast<TVektesto *>(b.page("Plain", "no markers")));
    EXPECT_FALSE(page->HasAnchors()) << "a placeholder that goes leaves the page's list";
}

TEST_F(MediaOnPage, ReferenceAndDataSourceElementsTakeTheirWidthsAndIcons)
{
    TVekoggetto *paragraph = element(27, 7);
    DocumentBuilder::setData(paragraph, "Introduction");
    TVekoggetto *textElement = b.make(dbloc, 7);
    // Both data sources have subtype 7, and it is this use that decides their icon and width: 9
    // gives 36 pixels and 19 gives 27.
    vek::DataSourceEdit(*textElement).SetUse(vek::DataSourceUse{9}); // a text element
    TVekoggetto *repeat = b.make(dbloc, 7);
    vek::DataSourceEdit(*repeat).SetUse(vek::DataSourceUse{19}); // a repeat element
    show({paragraph, textElement, repeat}, false);
    TMyyBelPanel *ref = control<TMyyBelPanel>(paragraph);
    ASSERT_NE(ref, nullptr);
    // Wider than an icon alone, which leaves room for the paragraph's text beside it.
    EXPECT_EQ(ref->width(), 90);
    // The hint puts a label and a colon before the text; these two calls reduce it to the text
    // that is drawn.
    EXPECT_EQ(HintAfterColon(ShortHint(ref->Hint)), "Introduction");
    EXPECT_GT(painted(*ref, 18), 20) << "the hint's text stands beside the icon";
    auto *text = control<TMyyMultimedia>(textElement);
    auto *rep = control<TMyyMultimedia>(repeat);
    ASSERT_TRUE(text && rep);
    EXPECT_EQ(text->size(), QSize(36, 18));
    EXPECT_EQ(text->Icon, TMediaIcon::dbtesto);
    EXPECT_EQ(rep->size(), QSize(27, 18));
    EXPECT_EQ(rep->Icon, TMediaIcon::dbrep);
}

TEST_F(MediaOnPage, APlaceholdersHintIsDrawnInTheLettersOfItsBook)
{
    // "Мой сад" as a windows-1251 book keeps it: read as UTF-8 (as it once was) it draws nothing like the words.
    b.doc.SetCharSet("windows-1251");
    TVekoggetto *paragraph = element(27, 7);
    // One byte a letter, which is not valid UTF-8, so only the book's character set can turn it
    // into the right words.
    DocumentBuilder::setData(paragraph, "\xCC\xEE\xE9 \xF1\xE0\xE4");
    show({paragraph}, false);
    TMyyBelPanel *ref = control<TMyyBelPanel>(paragraph);
    ASSERT_NE(ref, nullptr);
    // Both drawings get the same size, format and white ground, so the two images can be compared
    // pixel by pixel.
    auto render = [&](const std::function<void(QPainter &, const QRect &)> &paint) {
        QImage image(ref->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        paint(p, image.rect());
        return image;
    };
    const QImage drawn = render([&](QPainter &p, const QRect &r) { ref->PaintObject(p, r); });
    // Icon and window colour are taken from the control itself, which leaves the text as the only
    // thing that could differ.
    const QImage letters = render([&](QPainter &p, const QRect &r) {
        PaintBelPanel(p, r, ref->Icon, true, QString::fromUtf8("Мой сад"), ref->palette().color(QPalette::Window));
    });
    EXPECT_GT(painted(*ref, 18), 20) << "the hint's text stands beside the icon";
    EXPECT_TRUE(drawn == letters) << "the placeholder draws the letters its book's code page reads";
}

TEST_F(MediaOnPage, RendersAnEditedPageWithPlaceholdersAndPlayers)
{
    TVekoggetto *paragraph = element(27, 7);
    DocumentBuilder::setData(paragraph, "Paragraph: Introduction");
    TVekoggetto *video = media(vek::MediaType::Video, mediaFile("v.avi"));
    // The auto link here has -1 as its target, and the two sounds give one player bar and one note
    // icon.
    show({b.make(inizioForm, 1), element(10), element(14, 1), element(13, -1), paragraph,
          media(vek::MediaType::Sound, mediaFile("s.wav")), media(vek::MediaType::Sound, mediaFile("n.wav"), true), video},
         false);
    const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Saved before the check, so the picture is there to look at even when too little was drawn.
    EXPECT_TRUE(SaveRendering(shot, "media_placeholders_page"));
    EXPECT_GT(DarkPixels(shot, shot.rect()), 100);
}

} // namespace

// Raw-HTML code keeps its references through the clipboard: in a wrapper frame set, pasted code turns each
// reference code into an element of the text (in the style "Code"), and copying the code gives the codes back.
TEST_F(MediaOnPage, RawHtmlCodeKeepsItsReferenceCodesThroughTheClipboard)
{
    // Pasting and copying with the keys belong to the box's editing part, which the fixture does
    // not install.
    InstallBoxEditing();
    // The frame set must be a wrapper before the page is shown; this is the mode in which pasted
    // code has its references recognised.
    fs.wrapper = true;
    show({}, false);
    TVekbox *box = page->Box();
    ASSERT_NE(box, nullptr);
    TVekoggetto *picture = b.picture("sky");
    // A reference code is the mark !RefI: followed by the object's number in hex. The tag around
    // it and the plain & must come through as ordinary text.
    const std::string code = "<img src=\"!RefI:" + testing_support::hex(picture->Id()) + "\"> & more";
    QGuiApplication::clipboard()->setText(QString::fromLatin1(code.c_str()));
    // Puts the caret at the start of the text, so the code goes in there.
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(TVekStyleTableEditor(b.doc.Styles()).StyleExists("Code"));
    int elements = 0;
    for (const auto &p : box->Model().Paragraphs)
        for (int i = 0; i < p->Length(); ++i)
            elements += p->HasObjectAt(i);
    EXPECT_EQ(elements, 1) << "the reference code became an element";

    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    // The element is written back as its code with the same number, so the text on the clipboard
    // equals the code that was pasted, character for character.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), code);
}
