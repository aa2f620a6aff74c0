// Each object dialog opened on an object and confirmed without a change leaves the object's record byte for byte
// as it was: a field read one way and written back another would show here.
#include "document/VekObjects.h"
#include "testing/DocumentBuilder.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/links/SpecialLinkModel.h"
#include "writer/dialogs/media/MultimediaModel.h"
#include "writer/dialogs/pages/FloatingFrameModel.h"
#include "writer/dialogs/pages/PagePropertiesModel.h"
#include "writer/dialogs/pictures/ImagePropertiesModel.h"
#include "writer/dialogs/tables/TablePropertiesModel.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testing_support::DocumentBuilder;

// One row of the table below: how to build an object and how to pass it through its dialog's
// model. The name labels failures, since the cases share one test body.
struct DialogCase {
    const char *name;
    // Makes the object in the document as a saved document holds it.
    std::function<TVekoggetto *(DocumentBuilder &, const std::string &folder)> make;
    // Opens the dialog's model on the object and confirms it; False when OK was refused.
    std::function<bool(TVekset &, TVekoggetto &)> openAndConfirm;
};

// The values are mostly distinct within a record, so two fields swapped between reading and
// writing show up as changed bytes; width 80 and height 60 of the picture are an example.
const DialogCase kCases[] = {
    {"image properties",
     [](DocumentBuilder &b, const std::string &folder) {
         // The picture file is 40 by 30 while the placed object is set to 80 by 60, so a model
         // that fell back to the picture's own size would change the record.
         TVekoggetto *picture = pictures_test::registeredPicture(b.doc, folder, "p", 40, 30);
         TVekoggetto *placed = b.doc.Objects().Register(TVeksetEditor(b.doc).AddImmagineNew(picture));
         const vek::PlacedPictureEdit r(*placed);
         r.SetName("a photo");
         r.SetAlign(vek::VerticalAlign::Bottom);
         r.SetBorder(true);
         r.SetWidth(80);
         r.SetHeight(60);
         return placed;
     },
     [](TVekset &doc, TVekoggetto &o) {
         TFPropImmModel m(doc);
         m.PictureObject = &o;
         // Ok() runs only if Show() accepted the object; a refusal by either one fails the case.
         return m.Show() && m.Ok();
     }},
    {"floating frame",
     [](DocumentBuilder &b, const std::string &) {
         // Host and shown page are two different pages, because the dialog refuses a frame that
         // shows its own host.
         TVekoggetto *host = b.page("host");
         TVekoggetto *shown = b.page("shown");
         TVekoggetto *frame = b.make(inputStat, static_cast<int>(vek::FieldType::Floating));
         const vek::FieldEdit r(*frame);
         r.SetName("side");
         r.SetFloatingScroll(true);
         r.SetFloatingMarginHeight(4);
         r.SetFloatingMarginWidth(6);
         r.SetFloatingMarginColor(0x102030);
         r.SetFloatingHost(host->Number);
         r.SetFloatingPage(shown->Number);
         r.SetFloatingPicture(-1);
         r.SetFloatingShowNested(true);
         // The comparison covers the whole record, reserved bytes included, so they are put into a
         // known state as well.
         r.ClearFloatingReserved();
         r.SetFloatingAutoJump(false);
         // With percent on, 50 and 70 are shares of the host and stay under the dialog's limit of
         // 100, so confirming has nothing to clamp.
         r.SetFloatingPercent(true);
         r.SetFloatingHeight(50);
         r.SetFloatingWidth(70);
         return frame;
     },
     [](TVekset &doc, TVekoggetto &o) {
         TFFloatModel m(&doc);
         m.Object = &o;
         m.Show();
         return m.Ok();
     }},
    {"page properties",
     [](DocumentBuilder &b, const std::string &) {
         TVekoggetto *page = b.page("Welcome");
         const vek::PageEdit r(*page);
         r.SetExportName("welcome.html");
         r.SetBackColor(0x123456);
         r.SetNoSingleFrame(true);
         r.SetGroup(3);
         r.SetOrder(2);
         r.SetOutOfSequence(true);
         r.SetFixedBackground(false);
         // Header and footer get different codes, -2 and -1, so that exchanging the two fields
         // would be noticed.
         r.SetHeaderPage(-2);
         r.SetFooterPage(-1);
         return page;
     },
     [](TVekset &doc, TVekoggetto &o) {
         TFpropTestoModel m(&doc);
         m.Page = &o;
         // The comma drops whatever Ok() yields and makes the result true, so a failed Load() is
         // the one refusal this case can report.
         return m.Load() && (m.Ok(), true);
     }},
    {"multimedia",
     [](DocumentBuilder &b, const std::string &) {
         TVekoggetto *sound = b.file("tune.wav");
         TVekoggetto *media = b.make(multiMedia, static_cast<int>(vek::MediaType::Sound));
         const vek::MediaEdit r(*media);
         r.SetPlayed(sound->Id());
         r.SetPicture(-1);
         r.SetAutostart(true);
         r.SetLoops(3);
         r.SetWidth(120);
         r.SetHeight(40);
         r.SetPercent(false);
         return media;
     },
     [](TVekset &doc, TVekoggetto &o) {
         media::TFmultimediaModel m(doc);
         m.Object = &o;
         m.Show();
         return m.Ok();
     }},
    {"special link",
     [](DocumentBuilder &b, const std::string &) {
         TVekoggetto *target = b.page("target");
         TVekoggetto *link = b.jump(target->Id(), 0);
         // The edit object is a short-lived view on the link's record: two separate ones write to
         // the same bytes.
         vek::SpecialLinkEdit(*link).SetTargetIs(vek::TargetKind::Page);
         vek::SpecialLinkEdit(*link).SetWindowName("Ox");
         return link;
     },
     [](TVekset &doc, TVekoggetto &o) {
         TFLinkSpecModel m(doc);
         // Mode and object are both set before Show(), which fills the model from them.
         m.Mode = TFLinkSpecModel::EditLink;
         m.LinkObject = &o;
         m.Show();
         return m.Ok();
     }},
    {"table properties",
     [](DocumentBuilder &b, const std::string &) {
         TVekoggetto *table = b.gridTable(2, 3);
         const vek::TableEdit r(*table);
         r.SetPadding(3);
         r.SetSpacing(1);
         r.SetBorder(2);
         // Percent is switched off so that 300 counts as pixels.
         r.SetPercentWidth(false);
         r.SetPixelWidth(300);
         r.SetHasCells(1);
         return table;
     },
     [](TVekset &, TVekoggetto &o) {
         tables::TFtabelleModel m;
         return m.Load(&o, std::nullopt) && (m.Ok(), true);
     }},
};

// Runs the table row by row: build, copy the bytes, confirm, compare. Nothing is edited between
// opening and OK, so a differing byte comes from the model's own reading or writing.
TEST(DialogOk, ConfirmingWithoutAChangeLeavesTheRecordAsItWas)
{
    for (const DialogCase &c : kCases) {
        SCOPED_TRACE(c.name);
        // A new folder and document for each row keep the cases independent. The folder is
        // declared first and so outlives the document that may refer to files in it.
        QTemporaryDir dir;
        DocumentBuilder b;
        TVekoggetto *object = c.make(b, dir.path().toStdString());
        // A failed ASSERT leaves the whole test function, so the rows after a failing one are not
        // run.
        ASSERT_NE(object, nullptr);
        // The string holds its own copy of the bytes; the confirmation that follows cannot alter
        // it.
        const std::string before = object->Record.view();
        ASSERT_TRUE(c.openAndConfirm(b.doc, *object));
        const std::string after = object->Record.view();
        // Reporting byte by byte gives the offset of the damaged field. The cast to unsigned char
        // makes a byte 0xFF print as 255 instead of a negative number.
        for (std::size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                ADD_FAILURE() << "byte " << i << " was " << int(static_cast<unsigned char>(before[i])) << ", now "
                              << int(static_cast<unsigned char>(after[i]));
    }
}

} // namespace
