// The multimedia dialog's logic with a fake player and fake choosers: sound or video by extension, GIF and Flash
// sent to their own commands, the loops stored, the player's private copy removed at closing, the "Preview"
// option, the generic and the custom-component forms, and OK doing nothing without a prototype.
#include "writer/dialogs/media/MultimediaModel.h"
#include "document/ObjectControls.h"
#include "document/VekObjects.h"
#include "foundation/PropListStream.h"
#include "foundation/u3propLoader.h"
#include "foundation/uOptionStore.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/media/MultimediaModel.h"
#include "writer/dialogs/media/tests/MediaFixture.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTemporaryDir>

#include <filesystem>
#include <optional>

using namespace media;

namespace {

// Goes through the extension rules as a table: letter case is ignored, a name without an extension
// is not audio, and only GIF (3) and Flash (4) are redirected. In "dir.mid\x.avi" the folder's
// ".mid" must not count, so the answer is video.
TEST(MultimediaFiles, ExtensionsDecideTheKind)
{
    struct Case {
        const char *name;
        bool audio;
        int redirected;
    } cases[] = {
        {"song.mid", true, 0},  {"SONG.WAV", true, 0},  {"a.mp3", true, 0},      {"b.Wma", true, 0},
        {"c.au", true, 0},      {"film.avi", false, 0}, {"film.mpg", false, 0},  {"noext", false, 0},
        {"anim.gif", false, 3}, {"ANIM.GIF", false, 3}, {"movie.swf", false, 4}, {"dir.mid\\x.avi", false, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsAudioFile(c.name), c.audio) << c.name;
        EXPECT_EQ(RedirectedResult(c.name), c.redirected) << c.name;
    }
    // Both slash kinds and a drive prefix are cut off, so "..\..\etc\passwd" leaves "passwd".
    // Names that leave nothing usable, such as "..", "c:" or "dir/", become "media".
    for (auto [name, base] : {std::pair{"..\\..\\etc\\passwd", "passwd"},
                              {"a/b/clip.avi", "clip.avi"},
                              {"..", "media"},
                              {"", "media"},
                              {"c:", "media"},
                              {"dir/", "media"}})
        EXPECT_EQ(SafeBaseName(name), base) << name;
}

// The clip's page control decides by its audio flag when it reports flags; otherwise the extension does.
TEST(MultimediaFiles, PageControlFlagsDecideBeforeTheExtension)
{
    // Three page controls: one reports the audio flag, one reports flags without it, and one is
    // left with its default flags. The second value is 0x0002FFFF, the low sixteen bits plus bit
    // 17, so many set bits still must not be read as audio.
    testing_support::FakeControl sound, video, silent;
    sound.mediaFlags = kMediaFlagAudio | 1u;
    video.mediaFlags = 0x0000FFFFu | (1u << 17);
    // A QObject that is no page control has to be accepted and treated like a missing one, leaving
    // the decision to the extension.
    QObject plain;
    struct Case {
        const char *what;
        const QObject *control;
        const char *name;
        bool audio;
    } cases[] = {
        {"no control, a MIDI file", nullptr, "song.mid", true},
        {"no control, an AVI file", nullptr, "film.avi", false},
        {"audio flag on an AVI file", &sound, "film.avi", true},
        {"flags without the audio bit on a WAV file", &video, "song.wav", false},
        {"a control without flags", &silent, "song.mid", true},
        {"a control without flags, video", &silent, "film.avi", false},
        {"not a page control", &plain, "song.au", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsAudioClip(c.control, c.name), c.audio) << c.what;
}

using Multimedia = testing_support::MediaFixture;

// Follows a clip from choice to closing: its kind, the temporary copy given to the player, the
// replacement of that copy by a second choice, and its removal at the end.
TEST_F(Multimedia, ChosenClipSetsTheKindAndPlaysFromAPrivateCopy)
{
    // Declared outside the block so that the path can still be checked once the model is
    // destroyed.
    std::string copy;
    {
        TFmultimediaModel m(b.doc);
        // The name carries a path step on purpose. The caption shows it whole, while the copy
        // takes only the last part, "_tmp_song.mid", and so stays inside the document's temporary
        // folder.
        TVekoggetto *chosen = clip("..\\song.mid");
        // Captures the variable by reference, so assigning another clip to it further down changes
        // what the next ChooseFile receives.
        m.Host.ChooseEmbeddedFile = [&] { return chosen; };
        m.Show();
        EXPECT_EQ(m.Caption, "Insert multimedia object");
        // Set to the opposite of the expected answer, so the false below can come only from the
        // chosen file.
        m.Video = true;
        EXPECT_EQ(m.ChooseFile(), 0);
        EXPECT_FALSE(m.Video) << "a MIDI file is a sound";
        EXPECT_EQ(m.FileCaption, "..\\song.mid");
        copy = m.TempCopy();
        EXPECT_EQ(std::filesystem::path(copy).filename(), "_tmp_song.mid");
        EXPECT_TRUE(
            std::filesystem::equivalent(std::filesystem::path(copy).parent_path(), b.doc.PrivateFolder().TempFolder()));
        EXPECT_TRUE(std::filesystem::exists(copy));
        ASSERT_EQ(players.made.size(), 1u);
        EXPECT_EQ(players.made[0]->file, copy);

        // The second choice must turn Video back on and delete the first copy before its path is
        // forgotten.
        chosen = clip("film.avi");
        EXPECT_EQ(m.ChooseFile(), 0);
        EXPECT_TRUE(m.Video);
        EXPECT_FALSE(std::filesystem::exists(copy)) << "the previous copy goes first";
        copy = m.TempCopy();
        m.Close();
        EXPECT_EQ(players.made[0]->state, TMediaState::Closed);
    }
    EXPECT_FALSE(std::filesystem::exists(copy)) << "the copy is gone after closing";
}

// Each file is passed on to its own command: the user sees a note, the result is both returned and
// kept in ModalResult, and the model takes no clip.
TEST_F(Multimedia, GifAndFlashEndTheDialogWithTheirResults)
{
    for (auto [name, result, note] :
         {std::tuple{"anim.gif", kResultGif, kGifNote}, {"movie.SWF", kResultFlash, kFlashNote}}) {
        TFmultimediaModel m(b.doc);
        TVekoggetto *chosen = clip(name);
        m.Host.ChooseEmbeddedFile = [&] { return chosen; };
        m.Show();
        // The scripted prompter has to know the message before ChooseFile shows it.
        prompts.expectMessage(note);
        EXPECT_EQ(m.ChooseFile(), result);
        EXPECT_EQ(m.ModalResult, result);
        EXPECT_EQ(m.MediaFile, nullptr);
    }
}

// Traces the stored loop count: endless play gives -1 even with 5 typed, a count of 3 stays 3, and
// -1 without endless play becomes 0.
TEST_F(Multimedia, OkStoresTheSoundAndItsLoops)
{
    struct Case {
        bool infinite;
        int loops;
        int stored;
    } cases[] = {{false, -1, 0}, {true, 5, -1}, {false, 3, 3}};
    for (const auto &c : cases) {
        TFmultimediaModel m(b.doc);
        TVekoggetto *chosen = clip("song.wav");
        m.Host.ChooseEmbeddedFile = [&] { return chosen; };
        m.Show();
        m.ChooseFile();
        m.Infinite = c.infinite;
        m.Loops = c.loops;
        // ActionKind 1 is what ends up as Autostart 1 in the stored object.
        m.ActionKind = 1;
        ASSERT_TRUE(m.Ok());
        ASSERT_TRUE(m.Created);
        const TVekoggetto &o = *m.Created;
        EXPECT_EQ(m.Created->Kind, multiMedia);
        // The new object is left unregistered, since inserting it is up to the caller.
        EXPECT_FALSE(m.Created->Registered);
        EXPECT_EQ(vek::Media(*m.Created).Subtype(), vek::MediaType::Sound);
        EXPECT_EQ(vek::Media(o).Loops(), c.stored);
        EXPECT_EQ(vek::Media(o).Autostart(), 1);
        EXPECT_EQ(vek::Media(o).Played(), chosen->Id());
        // No alternative picture was chosen, which is stored as -1; the width of 100 is the value
        // a new object gets when none is set.
        EXPECT_EQ(vek::Media(o).Picture(), -1);
        EXPECT_EQ(vek::Media(o).Width(), 100);
    }
}

// Edits an object in place: the film is found again, the poster is removed, and the width, which
// the test never touches in the model, must survive OK.
TEST_F(Multimedia, EditingAVideoKeepsItsFileAndPicture)
{
    TVekoggetto *film = clip("film.avi");
    TVekoggetto *poster = b.picture("poster");
    TVekoggetto *object = b.make(multiMedia, static_cast<int>(vek::MediaType::Video));
    vek::MediaEdit(*object).SetPlayed(film->Id());
    vek::MediaEdit(*object).SetPicture(poster->Number);
    vek::MediaEdit(*object).SetLoops(2);
    vek::MediaEdit(*object).SetWidth(320);
    // Four zero bytes and the seven letters of "<embed>" make 11. The length is given because a
    // string built from the literal alone would end at the first zero.
    object->NewSecondary().writeBytes(std::string("\0\0\0\0<embed>", 11));
    TFmultimediaModel m(b.doc);
    m.Object = object;
    int backups = 0, updates = 0;
    m.Host.CreateUndoBackup = [&](TVekoggetto &) { ++backups; };
    // Adds 1 for an object that existed and 100 for a new one, so a total of 1 proves a single
    // call with the right flag.
    m.Host.UpdateView = [&](TVekoggetto &, bool existed) { updates += existed ? 1 : 100; };
    m.Show();
    EXPECT_EQ(m.Caption, "Multimedia object properties");
    EXPECT_EQ(m.Tabs, std::vector<TMediaTab>{TMediaTab::Multimedia});
    EXPECT_TRUE(m.Video);
    EXPECT_FALSE(m.Infinite);
    EXPECT_EQ(m.MediaFile, film);
    EXPECT_EQ(m.AltPicture.Existing, poster);
    // Show alone has already dropped the secondary stream, before OK is called.
    EXPECT_EQ(object->Secondary(), nullptr) << "a clip keeps no code";
    m.NoImage();
    ASSERT_TRUE(m.Ok());
    // Created stays empty when an existing object is edited, which tells the caller that there is
    // nothing to insert.
    EXPECT_FALSE(m.Created);
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(vek::Media(*object).Picture(), -1);
    EXPECT_EQ(vek::Media(*object).Width(), 320);
    EXPECT_EQ(vek::Media(*object).Subtype(), vek::MediaType::Video);
}

// The option is written by the time the model is destroyed, without an explicit Close, which is
// why the first model lives in its own block.
TEST_F(Multimedia, PreviewOptionPersists)
{
    {
        TFmultimediaModel m(b.doc);
        m.Show();
        EXPECT_TRUE(m.Preview) << "absent means on";
        m.Preview = false;
    }
    EXPECT_EQ(ReadOption(kPreviewOption), "0");
    TFmultimediaModel again(b.doc);
    again.Show();
    EXPECT_FALSE(again.Preview);
    WriteOption(kPreviewOption, "yes");
    // A second Show on the same model must read the option again instead of keeping the false it
    // holds.
    again.Show();
    EXPECT_TRUE(again.Preview) << "anything but 0 means on";
}

// Covers both ways to have no prototype, an instance whose prototype is missing and an insertion
// with none chosen, and then a full insertion from a library.
TEST_F(Multimedia, CustomInstanceNeedsAPrototype)
{
    testing_support::DocumentBuilder library;
    TVekoggetto *button = library.component("Fancy button", {}, {{"Caption", "1"}, {"Page", "6"}});
    button->SetSubtype(2);

    // A missing prototype and none chosen: OK does nothing.
    TVekoggetto *orphan = b.instance(MakeObjectId(custom, 9), {{"Caption", "Go"}});
    TFmultimediaModel edit(b.doc);
    edit.Object = orphan;
    edit.Show();
    EXPECT_EQ(edit.Tabs, std::vector<TMediaTab>{TMediaTab::Custom});
    EXPECT_TRUE(edit.Values.empty());
    EXPECT_FALSE(edit.Ok());
    EXPECT_EQ(edit.ModalResult, 0);

    TFmultimediaModel m(b.doc);
    m.Host.Library = &library.doc;
    m.Host.CustomOffered = true;
    m.Show();
    EXPECT_EQ(m.Tabs.back(), TMediaTab::Custom);
    m.Active = TMediaTab::Custom;
    // The custom tab is active but nothing is selected yet, so OK must refuse here as well.
    EXPECT_FALSE(m.Ok());
    ASSERT_EQ(m.Prototypes(), std::vector<TVekoggetto *>{button});
    m.SelectPrototype(button);
    EXPECT_TRUE(m.SizeShown);
    // One value for each of the two definitions, in their order; changing the first stands for an
    // edit made in the grid.
    ASSERT_EQ(m.Values.size(), 2u);
    m.Values[0].second = "Next";
    ASSERT_TRUE(m.Ok());
    ASSERT_TRUE(m.Created);
    EXPECT_EQ(vek::Media(*m.Created).Subtype(), vek::MediaType::Instance);
    // Played holds the identifier of the document's own copy. Looking it up in the document, and
    // checking its Set, shows that the instance does not point into the library.
    TVekoggetto *imported = b.doc.Objects().ObjectById(vek::Media(*m.Created).Played());
    ASSERT_TRUE(imported) << "the prototype is imported into the document";
    EXPECT_EQ(imported->Set, &b.doc);
    EXPECT_EQ(imported->DisplayName(), "Fancy button");
    const auto values = ReadPropertyList(m.Created->PrimaryBytes());
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].Name, "Caption");
    EXPECT_EQ(values[0].Text, "Next");
}

// A library's component the book already holds under the same letters, though at other bytes (the euro sign is 0x88
// in windows-1251, 0x80 in windows-1252), is the book's own: the instance uses it and no second one is made.
TEST_F(Multimedia, ALibraryComponentTheBookHoldsInOtherBytesIsTheBooksOwn)
{
    // Each document gets its code page before its component is named, and the two names differ
    // only in the byte for the euro sign. Comparing raw bytes would miss the match.
    testing_support::DocumentBuilder library;
    library.doc.SetCharSet("windows-1251");
    TVekoggetto *offered = library.component("Cena \x88", {}, {{"Kwota", "1"}});
    b.doc.SetCharSet("windows-1252");
    TVekoggetto *own = b.component("Cena \x80", {}, {{"Kwota", "1"}});
    TFmultimediaModel m(b.doc);
    m.Host.Library = &library.doc;
    m.Host.CustomOffered = true;
    m.Show();
    m.Active = TMediaTab::Custom;
    m.SelectPrototype(offered);
    ASSERT_TRUE(m.Ok());
    ASSERT_TRUE(m.Created);
    EXPECT_EQ(vek::Media(*m.Created).Played(), static_cast<std::int32_t>(own->Id()));
    int components = 0;
    // Counts the live components of the document alone: 1 means the library's component was
    // matched to the existing one and not imported beside it.
    b.doc.Objects().ForEachLive([&](TVekoggetto &o) { components += o.Kind == custom ? 1 : 0; });
    EXPECT_EQ(components, 1);
}

// The prototype chosen in the library's tree comes back at the next insertion, while the library still holds it.
TEST_F(Multimedia, ChosenPrototypeIsOfferedAgain)
{
    QTemporaryDir dir;
    const std::string parts = dir.filePath("parts.cus").toStdString();
    const std::string other = dir.filePath("other.cus").toStdString();
    testing_support::DocumentBuilder library;
    library.component("Plain", {}, {{"Text", "1"}});
    // The identifier is kept instead of the pointer because the library is read again later;
    // counter() looks the component up afresh each time.
    const ObjectId counterId = library.component("Counter", {}, {{"Start", "2"}, {"Step", "2"}})->Id();
    ASSERT_TRUE(TVeksetEditor(library.doc).SaveToFile(other)); // the same components in another file
    // Saved second, parts.cus is the file the remembered choice belongs to, as the reloads at the
    // end of the test show.
    ASSERT_TRUE(TVeksetEditor(library.doc).SaveToFile(parts));
    const auto counter = [&] { return library.doc.Objects().ObjectById(counterId); };
    ASSERT_NE(counter(), nullptr);
    // Makes a new model each time, as a new insertion would, so that anything remembered must come
    // from outside the model.
    const auto opened = [&] {
        auto m = std::make_unique<TFmultimediaModel>(b.doc);
        m->Host.Library = &library.doc;
        m->Host.CustomOffered = true;
        m->Show();
        return m;
    };
    EXPECT_EQ(opened()->Prototype, nullptr) << "nothing chosen yet";
    {
        // The block destroys the model that made the choice before the next one opens.
        auto first = opened();
        first->SelectPrototype(counter());
    }
    auto again = opened();
    EXPECT_EQ(again->Prototype, counter());
    ASSERT_EQ(again->Values.size(), 2u);
    EXPECT_EQ(again->Values[1].first, "Step");

    // An existing instance shows its own prototype and leaves the remembered one alone.
    TVekoggetto *own = b.component("Own", {}, {{"Label", "1"}});
    TFmultimediaModel edit(b.doc);
    edit.Host.Library = &library.doc;
    edit.Object = b.instance(own->Id(), {});
    edit.Show();
    // The instance's prototype comes from the document even though a library is set, and opening
    // it must not replace the remembered Counter.
    EXPECT_EQ(edit.Prototype, own);
    EXPECT_EQ(opened()->Prototype, counter());

    // The other file holds the same components, so a match by identifier or name alone would
    // wrongly offer Counter here.
    ASSERT_TRUE(library.doc.LoadFromFile(other));
    EXPECT_EQ(opened()->Prototype, nullptr) << "another library";
    ASSERT_TRUE(library.doc.LoadFromFile(parts));
    EXPECT_EQ(opened()->Prototype, counter()) << "the same library read again";
    // The library file is still the right one, but its component has been cleared, so nothing may
    // be offered.
    counter()->Clear();
    EXPECT_EQ(opened()->Prototype, nullptr) << "a prototype gone from the library";
}

// The grid's object rows: what a value names and shows (only with "Preview" on, only the kinds a row may hold),
// and what editing a row gives back (a new picture registered; nothing after Cancel).
TEST_F(Multimedia, ObjectRowsNameShowAndChooseTheirObjects)
{
    TVekoggetto *page = b.page("Next page", "Text.");
    TVekoggetto *file = clip("song.mid");
    TVekoggetto *picture = b.picture("Logo");
    TVekoggetto *gone = b.picture("Gone");
    // The identifier is taken while the picture is still live, to give the table a value that once
    // named an object.
    const std::string goneId = std::to_string(gone->Id());
    gone->Clear();
    TFmultimediaModel m(b.doc);
    m.Show();
    const auto id = [](TVekoggetto *o) { return std::to_string(o->Id()); };
    struct Case {
        const char *name;
        int kind;
        std::string value;
        std::string shownName;
        TVekoggetto *page, *file, *picture;
    };
    // The kind of row limits the preview but not the name: a page in a picture row is still called
    // "Next page" yet shows nothing. Text such as "12x" must be refused whole, not read as 12.
    const Case cases[] = {
        {"a page row", pkPage, id(page), "Next page", page, nullptr, nullptr},
        {"an embedded file in a file row", pkArchiveFile, id(file), "song.mid", nullptr, file, nullptr},
        {"a page in a file row", pkArchiveFile, id(page), "Next page", page, nullptr, nullptr},
        {"a picture row", pkImage, id(picture), "Logo", nullptr, nullptr, picture},
        {"a page in a picture row", pkImage, id(page), "Next page", nullptr, nullptr, nullptr},
        {"a freed object", pkImage, goneId, "", nullptr, nullptr, nullptr},
        {"not a number", pkPage, "12x", "", nullptr, nullptr, nullptr},
        {"empty", pkPage, "", "", nullptr, nullptr, nullptr},
        {"an identifier of nothing", pkPage, "99999", "", nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m.ValueName(c.value), c.shownName);
        m.Preview = true;
        const auto shown = m.PreviewOf(c.kind, c.value);
        EXPECT_EQ(shown.Page, c.page);
        EXPECT_EQ(shown.File, c.file);
        EXPECT_EQ(shown.Picture, c.picture);
        // The same value is asked again with the option off, and all three parts of the preview
        // must be empty.
        m.Preview = false;
        const auto hidden = m.PreviewOf(c.kind, c.value);
        EXPECT_TRUE(!hidden.Page && !hidden.File && !hidden.Picture);
    }

    std::vector<std::pair<TVekoggetto *, int>> asked;
    // Records each request and answers with a page on tab 0 only; the null for other tabs plays a
    // cancelled choice.
    m.Host.PickObject = [&](TVekoggetto *start, int tab) {
        asked.emplace_back(start, tab);
        return tab == 0 ? page : nullptr;
    };
    EXPECT_EQ(m.EditValue(pkPage, id(file)), id(page));
    EXPECT_EQ(m.EditValue(pkArchiveFile, id(file)), std::nullopt) << "cancelled";
    // A page row opens the chooser on tab 0 and a file row on tab 2, both starting from the object
    // the row already holds.
    EXPECT_EQ(asked, (std::vector<std::pair<TVekoggetto *, int>>{{file, 0}, {file, 2}}));
    EXPECT_EQ(m.EditValue(pkString, "x"), std::nullopt);

    TVekoggetto *offered = nullptr;
    // Hands back a picture that is made but not yet registered, so the registration checked below
    // must be the work of EditValue.
    m.Host.PickPicture = [&](TVekoggetto *current) {
        offered = current;
        TVekPictureResult made;
        made.Created = b.doc.Objects().NewObject(immagine);
        made.Created->InitNew();
        return std::optional<TVekPictureResult>(std::move(made));
    };
    const auto chosen = m.EditValue(pkImage, id(picture));
    EXPECT_EQ(offered, picture);
    ASSERT_TRUE(chosen);
    // The edited value is an identifier in text form; resolving it through the model proves that
    // the new picture can be found in the document.
    TVekoggetto *registered = m.ValueObject(*chosen);
    ASSERT_NE(registered, nullptr) << "the new picture is in the document";
    EXPECT_TRUE(registered->Registered);
    EXPECT_NE(registered, picture);
}

TEST_F(Multimedia, GenericObjectKeepsItsCode)
{
    TFmultimediaModel m(b.doc);
    m.Show();
    m.Active = TMediaTab::Generic;
    m.Code = "<applet code=\"x.class\"></applet>";
    // Set by hand here, as the window's takeControls does after it has saved the HTML panel.
    m.CodeModified = true;
    m.Width = 200;
    m.Percent = true;
    ASSERT_TRUE(m.Ok());
    EXPECT_EQ(vek::Media(*m.Created).Subtype(), vek::MediaType::Plugin);
    EXPECT_EQ(vek::Media(*m.Created).Percent(), 1);
    ASSERT_TRUE(m.Created->Secondary());
    // The secondary stream holds the code in wrapped form, so it is unwrapped before it is
    // compared.
    EXPECT_EQ(wrapper::ReadStream(m.Created->Secondary()->data()), m.Code);

    TFmultimediaModel edit(b.doc);
    // The first model still owns this object. It is declared earlier and so destroyed later, which
    // keeps the pointer valid for as long as the second model lives.
    edit.Object = m.Created.get();
    edit.Show();
    EXPECT_EQ(edit.Tabs, std::vector<TMediaTab>{TMediaTab::Generic});
    EXPECT_EQ(edit.Code, m.Code);
    EXPECT_EQ(edit.Width, 200);
}

} // namespace
