// The dialog gallery: every window of the dialog table built on a small document, shown offscreen and rendered to
// a picture named after its class, in $PM_GALLERY_DIR (else the build folder's rendered/gallery). Two renderings of
// the same tree compare equal pixel for pixel, so a change that should not move a pixel can be checked with them.
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "testing/DocumentBuilder.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/choosers/PagePickerView.h"
#include "writer/dialogs/convert/ExportDialogView.h"
#include "writer/dialogs/convert/ImportDialogView.h"
#include "writer/dialogs/gallery/DialogTable.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/links/LinkExplorerView.h"
#include "writer/dialogs/links/NewHypertextView.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/media/MultimediaView.h"
#include "writer/dialogs/pages/ContentsView.h"
#include "writer/dialogs/pages/FloatingFrameView.h"
#include "writer/dialogs/pages/FrameSetEditorView.h"
#include "writer/dialogs/pages/KeywordsView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/pages/SlidesView.h"
#include "writer/dialogs/pages/SymbolTableView.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "writer/dialogs/panels/WindowAttributesPanel.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/dialogs/pictures/ClipboardPictureView.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"
#include "writer/dialogs/pictures/InsertImageView.h"
#include "writer/dialogs/print/PrintDialogView.h"
#include "writer/dialogs/search/SearchWindowView.h"
#include "writer/dialogs/styles/FontDialogView.h"
#include "writer/dialogs/styles/StyleDialogsView.h"
#include "writer/dialogs/tables/TableDialogsView.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#ifndef PM_RENDER_DIR
// Used when the build does not define the folder; being relative, it is then found from the
// directory the test runs in.
#define PM_RENDER_DIR "rendered"
#endif

using testing_support::DocumentBuilder;

namespace {

// The document every window is built on: three pages, two paragraph styles, a table and an object list to show.
struct GalleryDocument {
    // Declared first and so destroyed last: the editor below holds a pointer to this builder's
    // document.
    DocumentBuilder b;
    // This pointer and the next are plain views of objects made through the builder, usable while
    // it lives.
    TVekoggetto *home = nullptr;
    TVekoggetto *table = nullptr;
    TInsiemeCornici editor;

    // The contents are fixed, so that two renderings start from the same document. The home page
    // is made first because its number is needed for the editor further down.
    GalleryDocument()
    {
        home = b.page("Home", "Welcome to the guide.");
        b.page("Travel notes", "Where we went.");
        b.page("Index", "Everything in order.");
        b.paragraphStyle("Title");
        b.paragraphStyle("Quote");
        b.link("https://example.org/");
        table = b.gridTable(2, 3);
        editor.resize(400, 300);
        // The document is linked before the page is chosen, as the page number refers to a page of
        // that document.
        editor.SetLinkedVekset(&b.doc);
        editor.SetMainPageNumber(home->Number);
        editor.show();
    }
};

// A window of the gallery with what it is built over; the models live as long as the window.
struct Shown {
    // Members are destroyed in reverse order, so the window goes before the models it refers to.
    // Swapping these two fields would leave a window being destroyed over dead models. A
    // shared_ptr<void> made from a typed one still runs the right destructor, which lets models of
    // different classes share the list.
    std::vector<std::shared_ptr<void>> keep;
    std::unique_ptr<QWidget> window;
};

// Makes a model over the document and ties its life to the Shown. Callers may dereference the
// returned pointer at once and drop it, since the copy in the list keeps the model alive. The
// model has its own place on the heap, so references to it hold when the list grows or the Shown
// is moved.
template <class M> std::shared_ptr<M> keepModel(Shown &s, TVekset &doc)
{
    auto m = std::make_shared<M>(doc);
    s.keep.push_back(m);
    return m;
}

using Factory = std::function<Shown(GalleryDocument &)>;

// For windows that need no kept model. Arguments are forwarded, so the document reaches the
// constructor as the same object and not as a copy, and a nullptr keeps its type and still
// converts to whatever pointer the constructor takes.
template <class W, class... A> Shown plain(A &&...args)
{
    Shown s;
    s.window = std::make_unique<W>(std::forward<A>(args)...);
    return s;
}

// Keys must equal the ClassName values of the dialog table. Each entry only describes how to build
// its window; nothing is built until the test calls it with a document.
const std::map<std::string, Factory> &factories()
{
    static const std::map<std::string, Factory> all = {
        {"TFprint", [](GalleryDocument &) { return plain<TFprint>(); }},
        {"TFcerca", [](GalleryDocument &) { return plain<TFcerca>(); }},
        {"TFscegliPag", [](GalleryDocument &) { return plain<TFscegliPag>(); }},
        {"TFNewHyp", [](GalleryDocument &) { return plain<TFNewHyp>(); }},
        {"TFTrovaFile", [](GalleryDocument &) { return plain<TFTrovaFile>(1); }},
        {"TFlist", [](GalleryDocument &) { return plain<TFlist>(); }},
        {"TFlistErr",
         [](GalleryDocument &) {
             return plain<TFlistErr>(std::vector<std::string>{"Cannot write file \"a.vek\".", "Disk full"});
         }},
        {"TFScegliApriHtml", [](GalleryDocument &) { return plain<TFScegliApriHtml>(); }},
        {"TFCollega",
         [](GalleryDocument &g) {
             Shown s = plain<TFCollega>(g.b.doc);
             // The window is stored as a QWidget, which has no Prepare. The cast is valid because
             // plain was just asked for exactly this class.
             static_cast<TFCollega &>(*s.window).Prepare();
             return s;
         }},
        {"TFLinkSpec", [](GalleryDocument &g) { return plain<TFLinkSpec>(g.b.doc); }},
        {"TFcommenti", [](GalleryDocument &g) { return plain<TFcommenti>(g.b.doc); }},
        {"TFricerca", [](GalleryDocument &g) { return plain<TFricerca>(&g.b.doc); }},
        {"TFdatiFinestra", [](GalleryDocument &) { return plain<TFdatiFinestra>(); }},
        {"TWrapperPanel", [](GalleryDocument &) { return plain<TWrapperPanel>(); }},
        {"TFimmagini",
         [](GalleryDocument &g) {
             Shown s;
             auto w = std::make_unique<TFimmagini>(*keepModel<TFimmaginiModel>(s, g.b.doc));
             // Called while the pointer still has its own type; after the move below only the
             // QWidget is reachable.
             w->Prepare();
             s.window = std::move(w);
             return s;
         }},
        {"TFPropImm",
         [](GalleryDocument &g) {
             Shown s;
             s.window = std::make_unique<TFPropImm>(*keepModel<TFPropImmModel>(s, g.b.doc));
             return s;
         }},
        {"TFimgFromClip",
         [](GalleryDocument &g) {
             Shown s;
             auto w = std::make_unique<TFimgFromClip>(*keepModel<TFimgFromClipModel>(s, g.b.doc));
             w->Prepare();
             s.window = std::move(w);
             return s;
         }},
        {"TFeditImg",
         [](GalleryDocument &g) {
             Shown s;
             auto w = std::make_unique<TFeditImg>(*keepModel<TFeditImgModel>(s, g.b.doc));
             s.window = std::move(w);
             return s;
         }},
        {"TFalbum",
         [](GalleryDocument &g) {
             Shown s;
             auto w = std::make_unique<TFalbum>(*keepModel<TFalbumModel>(s, g.b.doc));
             w->Prepare();
             s.window = std::move(w);
             return s;
         }},
        {"TFCancella",
         [](GalleryDocument &g) {
             Shown s;
             auto m = keepModel<TFCancellaModel>(s, g.b.doc);
             // The model gets its object before the window over it is built and prepared.
             m->SetObjects({g.table});
             auto w = std::make_unique<TFCancella>(*m);
             w->Prepare();
             // Runs the event loop until the model's search ends, for at most 10 seconds, so the
             // picture does not depend on how far the search had got. A timeout is recorded as a
             // failure, and the window is still returned and rendered.
             EXPECT_TRUE(QTest::qWaitFor([&] { return !m->Searching(); }, 10000));
             s.window = std::move(w);
             return s;
         }},
        {"TFnewTab", [](GalleryDocument &g) { return plain<TFnewTab>(g.b.doc); }},
        {"TFtabelle",
         [](GalleryDocument &g) {
             return plain<TFtabelle>(g.table, std::pair{1, 2});
         }},
        {"TFaggInTab", [](GalleryDocument &) { return plain<TFaggInTab>(); }},
        {"TFstili", [](GalleryDocument &g) { return plain<TFstili>(g.b.doc); }},
        {"TFimpStili", [](GalleryDocument &g) { return plain<TFimpStili>(g.b.doc); }},
        {"TFstileRif", [](GalleryDocument &) { return plain<TFstileRif>(); }},
        {"TFfont",
         [](GalleryDocument &) {
             Shown s = plain<TFfont>();
             // Fixed values, so the dialog shows the same font in every run.
             TMyFont font;
             font.Name = "Arial";
             font.Size = 12;
             font.Style = {fsBold};
             static_cast<TFfont &>(*s.window).Prepare(font);
             return s;
         }},
        {"TFmultimedia",
         [](GalleryDocument &g) {
             Shown s = plain<TFmultimedia>(g.b.doc, media::TMultimediaHost{}, nullptr);
             static_cast<TFmultimedia &>(*s.window).Prepare();
             return s;
         }},
        {"TFKeywords", [](GalleryDocument &g) { return plain<TFKeywords>(&g.b.doc); }},
        {"TFInsSym", [](GalleryDocument &) { return plain<TFInsSym>(); }},
        {"TFslides", [](GalleryDocument &g) { return plain<TFslides>(&g.b.doc); }},
        {"TFindice", [](GalleryDocument &g) { return plain<TFindice>(&g.b.doc); }},
        {"TFancora", [](GalleryDocument &) { return plain<TFancora>(); }},
        {"TFpropTesto",
         [](GalleryDocument &g) {
             return plain<TFpropTesto>(&g.b.doc, g.home, nullptr, nullptr, TFpropTestoModel::Tab::Text);
         }},
        {"TFFloat", [](GalleryDocument &g) { return plain<TFFloat>(&g.b.doc, nullptr, g.home->Number); }},
        {"TFpropCorn", [](GalleryDocument &g) { return plain<TFpropCorn>(&g.b.doc, &g.editor); }},
        {"TFexp",
         [](GalleryDocument &g) {
             // Only the document is filled in; the other members of the host keep their defaults,
             // as the window is shown here and no export is run.
             TConvertHost host;
             host.Document = &g.b.doc;
             return plain<TFexp>(host);
         }},
        {"TFimp",
         [](GalleryDocument &g) {
             TConvertHost host;
             host.Document = &g.b.doc;
             return plain<TFimp>(host);
         }},
    };
    return all;
}

QString galleryDir()
{
    const char *dir = std::getenv("PM_GALLERY_DIR");
    // An empty variable counts as unset. Otherwise the folder would be "" and a picture would go
    // to "/TFprint.png", at the root of the file system.
    return dir && *dir ? QString(dir) : QString(PM_RENDER_DIR) + "/gallery";
}

TEST(DialogGallery, EveryWindowOfTheTableIsRendered)
{
    InstallTextBoxFactory();
    // Makes missing parent folders too, which saving a picture does not do. If it fails, the check
    // on each save reports it.
    QDir().mkpath(galleryDir());
    for (const gallery::TDialogEntry &e : gallery::DialogTable()) {
        SCOPED_TRACE(e.ClassName);
        const auto f = factories().find(e.ClassName);
        // Stops the whole test, since the next steps would use the end of the map as an entry.
        ASSERT_NE(f, factories().end()) << "the gallery cannot build " << e.ClassName;
        // A new document for each row, so nothing a window does to it shows in the next picture.
        // It is declared before the window and therefore outlives it.
        GalleryDocument g;
        Shown s = f->second(g);
        s.window->show();
        // Lets the event loop run for 20 ms, so that pending layout and paint events are handled
        // before the picture is taken.
        QTest::qWait(20);
        const QImage picture = s.window->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        // The format follows from the ".png" ending. This check and the one above let the loop go
        // on, so one bad picture does not hide the results of the other windows.
        EXPECT_TRUE(picture.save(galleryDir() + "/" + QString::fromStdString(e.ClassName) + ".png"));
    }
    // The loop has shown that every row has a factory; as class names in the table are unique,
    // equal sizes mean that no factory lacks a row. A key written twice in the map is kept once,
    // which would also make the sizes differ.
    EXPECT_EQ(factories().size(), gallery::DialogTable().size()) << "a window the gallery builds is not in the table";
}

} // namespace
