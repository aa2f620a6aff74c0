// The form controls on a real page: what each field submits as the reader left it (lists without selection,
// drop-down lists with no selected item, unchecked boxes, text areas), two forms kept apart, a reset, radio
// buttons, picture buttons with links, double clicks that ask for properties, floating frames with the nested
// frame set their frame set makes, and a rendered page of fields for a person to look at.
#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uMyyVisualEdit.h"
#include "foundation/tests/Rendered.h"
#include "objects/tests/ObjectsOnPage.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyMultimedia.h"
#include "pageview/uVekpage.h"
#include "platform/Shell.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakePageView.h"
#include "testing/WidgetEvents.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testing_support::DocumentBuilder;
using testing_support::FakeFrameSet;

namespace {

// The enumeration has a fixed underlying type, so it can hold a value that needs no named
// enumerator.
constexpr vek::ButtonType PlainButton{2}; // any subtype but submit and reset

// Tests build form objects with the helpers below, put them on a page with show(), work the real
// Qt widgets inside the controls, and read the outcome from opened, from the fake frame set or
// from the objects' records. The helpers only fill in records and data, so whatever a control
// should start with has to be set before show().
class FormOnPage : public testing_support::ObjectsOnPage {
protected:
    std::vector<std::string> opened; // what the shell was asked to open

    // The base class sets up first, then the form and media controls are installed. The shell's
    // Open is replaced last, so a submitted form ends up as an address in opened and no browser
    // starts; true tells the caller that the address was opened.
    void SetUp() override
    {
        ObjectsOnPage::SetUp();
        InstallFormControls();
        InstallMediaControls();
        plat::services().Get<plat::ShellService>().Open = [this](const std::string &address) {
            opened.push_back(address);
            return true;
        };
    }

    // The form's address is kept in the record's name and its method in the subtype. With the
    // default of 1 the fields are sent in the address after a question mark.
    TVekoggetto *formStart(const std::string &action, int method = 1)
    {
        TVekoggetto *o = b.make(inizioForm, method);
        vek::FormStartEdit(*o).SetName(action);
        return o;
    }
    // showValue marks the value as set. The tests pass true for text fields that should start with
    // their text; a check box is given its value without it, and that value is sent only while the
    // box is checked.
    TVekoggetto *field(vek::FieldType subtype, const std::string &name, const std::string &value = {},
                       bool showValue = false)
    {
        TVekoggetto *o = b.make(inputStat, static_cast<int>(subtype));
        vek::FieldEdit(*o).SetName(name);
        vek::FieldEdit(*o).SetValue(value);
        vek::FieldEdit(*o).SetValueSet(showValue);
        return o;
    }
    // The items are the object's data, three lines for each: the text shown, the value sent and
    // the selection flag. "A\na\ny\n" is one item that shows A, sends a and is selected.
    TVekoggetto *list(vek::FieldType subtype, const std::string &name, const std::string &items)
    {
        TVekoggetto *o = field(subtype, name);
        DocumentBuilder::setData(o, items);
        return o;
    }
    // The record starts with neither picture nor link, which is what -1 stands for in both; the
    // picture tests put a real number or id in their place.
    TVekoggetto *button(const std::string &caption, vek::ButtonType subtype = vek::ButtonType::Submit)
    {
        TVekoggetto *o = b.make(bottoneCGI, static_cast<int>(subtype));
        vek::ButtonEdit(*o).SetLabel("");
        vek::ButtonEdit(*o).SetCaption(caption);
        vek::ButtonEdit(*o).SetPicture(-1);
        vek::ButtonEdit(*o).SetTarget(-1);
        return o;
    }
};

TEST_F(FormOnPage, EachFieldSubmitsWhatTheReaderLeftInItAndTwoFormsStayApart)
{
    TVekoggetto *startA = formStart("http://a.example/go");
    TVekoggetto *edit = field(vek::FieldType::Edit, "a", "x y", true);
    TVekoggetto *memo = field(vek::FieldType::Memo, "t", "", true);
    DocumentBuilder::setData(memo, "one\r\ntwo");
    // Both flags say no, in either case of the letter, so nothing is selected and the list submits
    // its name with an empty value, "l=".
    TVekoggetto *noSelection = list(vek::FieldType::List, "l", "One\n1\nn\nTwo\n2\nN\n");
    // The second item's flag line is empty, which counts as not selected but still completes the
    // item. Unlike the list, a drop-down list falls back to its first item and submits v1.
    TVekoggetto *allNo = list(vek::FieldType::Combo, "c", "First\nv1\nn\nSecond\nv2\n\n");
    TVekoggetto *box = field(vek::FieldType::Check, "k", "on");
    TVekoggetto *sendA = button("Send");
    TVekoggetto *startB = formStart("http://b.example/go");
    TVekoggetto *other = field(vek::FieldType::Edit, "b", "1&2", true);
    TVekoggetto *sendB = button("Go");
    // The order on the page decides which form a field belongs to: the fields between startA and
    // startB go with the first form, those after startB with the second. Moving startB in this
    // list changes both expected addresses.
    show({startA, edit, memo, noSelection, allNo, box, sendA, startB, other, sendB});

    ASSERT_NE(control<TMyyComboBox>(allNo), nullptr);
    EXPECT_EQ(control<TMyyComboBox>(allNo)->GetDisplayText(), "First") << "no item flagged: the first shows";
    EXPECT_EQ(control<TMyyListBox>(noSelection)->InnerList->count(), 2);
    // The data separates the lines with CR LF and the Qt editor holds a bare LF, yet the submitted
    // text has %0d%0a again, so the control has to convert in both directions.
    EXPECT_EQ(control<TMyyMemo>(memo)->InnerMemo->toPlainText(), "one\ntwo");

    control<TMyyButton>(sendA)->InnerButton->click();
    control<TMyyButton>(sendB)->InnerButton->click();
    // Each field adds name=value and an ampersand, the last one included. A blank becomes a plus
    // sign, and the ampersand inside "1&2" becomes %26 so that it cannot be taken for a separator.
    // The unchecked box k is left out altogether, while the list without a selection still sends
    // its name.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://a.example/go?a=x+y&t=one%0d%0atwo&l=&c=v1&",
                                                "http://b.example/go?b=1%262&"}));

    // What the reader changes is what goes.
    opened.clear();
    control<TMyyEdit>(edit)->InnerEdit->setText("z");
    control<TMyyListBox>(noSelection)->InnerList->setCurrentRow(1);
    control<TMyyComboBox>(allNo)->InnerCombo->setCurrentIndex(1);
    control<TMyyCheckBox>(box)->SetChecked(true);
    control<TMyyButton>(sendA)->InnerButton->click();
    // Row 1 of the list sends its value 2 and index 1 of the drop-down list sends v2. The box is
    // checked now, so k joins the address with its value "on"; the untouched text area sends the
    // same as before.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://a.example/go?a=z&t=one%0d%0atwo&l=2&c=v2&k=on&"}));
}

TEST_F(FormOnPage, ListsTakeTheirSelectionFromTheItemFlags)
{
    // A and B are both flagged, B with an X, but a list of one selection can keep only one of
    // them.
    TVekoggetto *single = list(vek::FieldType::List, "s", "A\na\ny\nB\nb\nX\nC\nc\nn\n");
    // The words "yes" and "y" select alike. With SetMultiple both flagged items stay selected,
    // which the single list above does not allow.
    TVekoggetto *multi = list(vek::FieldType::List, "m", "A\na\ny\nB\nb\nn\nC\nc\nyes\n");
    vek::FieldEdit(*multi).SetMultiple(true);
    // C has a text and a value but no flag line, so the data ends inside its group and only A and
    // B become items. Both are flagged, and the later one is shown.
    TVekoggetto *combo = list(vek::FieldType::Combo, "c", "A\na\ny\nB\nb\ny\nC\nc\n");
    show({single, multi, combo});

    QListWidget *s = control<TMyyListBox>(single)->InnerList;
    ASSERT_EQ(s->selectedItems().size(), 1);
    EXPECT_EQ(s->selectedItems().front()->text(), "B") << "the last flagged item";
    EXPECT_EQ(control<TMyyListBox>(single)->GetFormValue(), "b");

    QListWidget *m = control<TMyyListBox>(multi)->InnerList;
    std::vector<bool> selected;
    for (int i = 0; i < m->count(); ++i)
        selected.push_back(m->item(i)->isSelected());
    EXPECT_EQ(selected, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(control<TMyyListBox>(multi)->GetFormValue(), "") << "a list of several selections sends no value";

    QComboBox *c = control<TMyyComboBox>(combo)->InnerCombo;
    EXPECT_EQ(c->count(), 2) << "an item without its flag line is no item";
    EXPECT_EQ(c->currentText(), "B");
    EXPECT_EQ(control<TMyyComboBox>(combo)->GetFormValue(), "b");
}

// The values a reset goes back to are the ones set in the records before show(), "first" and
// checked. Both fields are changed before the click, so an unchanged field cannot pass for a reset
// one.
TEST_F(FormOnPage, AResetButtonGivesItsFormsFieldsTheirInitialValuesBack)
{
    TVekoggetto *start = formStart("http://a.example/go");
    TVekoggetto *edit = field(vek::FieldType::Edit, "a", "first", true);
    TVekoggetto *box = field(vek::FieldType::Check, "k", "on");
    vek::FieldEdit(*box).SetChecked(true);
    TVekoggetto *reset = button("Reset", vek::ButtonType::Reset);
    show({start, edit, box, reset});
    ASSERT_TRUE(control<TMyyCheckBox>(box)->Checked());

    control<TMyyEdit>(edit)->InnerEdit->setText("typed");
    control<TMyyCheckBox>(box)->SetChecked(false);
    control<TMyyButton>(reset)->InnerButton->click();
    EXPECT_EQ(control<TMyyEdit>(edit)->InnerEdit->text(), "first");
    EXPECT_TRUE(control<TMyyCheckBox>(box)->Checked());
    EXPECT_TRUE(opened.empty()) << "a reset sends nothing";
}

TEST_F(FormOnPage, ARadioButtonIsCheckedByAClickAndNotUncheckedByAnother)
{
    // Both buttons carry the name r and follow the same form start, which makes them one group;
    // only their values differ.
    TVekoggetto *one = field(vek::FieldType::Radio, "r", "1");
    vek::FieldEdit(*one).SetChecked(true);
    TVekoggetto *two = field(vek::FieldType::Radio, "r", "2");
    show({formStart("x"), one, two});
    auto *r1 = control<TMyyRadioButton>(one);
    auto *r2 = control<TMyyRadioButton>(two);
    ASSERT_TRUE(r1 && r2);
    const QPoint inside(5, 5);
    // A click is a press followed by a release, so both events are sent. The first pair goes to
    // the button that is already checked, the second pair to the other one.
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        testing_support::SendMouse(r1, type, Qt::LeftButton, inside);
    EXPECT_TRUE(r1->Checked()) << "a click does not uncheck";
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        testing_support::SendMouse(r2, type, Qt::LeftButton, inside);
    EXPECT_TRUE(r2->Checked());
    EXPECT_FALSE(r1->Checked()) << "one radio button of a group is checked at a time";
}

// The record's size means different things: characters across for an edit field or a text area,
// but visible rows for a list, whose width comes from the metrics. Text areas and lists add 4 to
// the height of their rows, so 5 rows of height 16 would give 84.
TEST_F(FormOnPage, FieldsTakeTheirSizesFromTheRecordAndTheMetrics)
{
    TVekoggetto *edit = field(vek::FieldType::Edit, "a");
    vek::FieldEdit(*edit).SetSize(12);
    TVekoggetto *memo = field(vek::FieldType::Memo, "t");
    vek::FieldEdit(*memo).SetSize(30);
    vek::FieldEdit(*memo).SetRows(5);
    TVekoggetto *listField = list(vek::FieldType::List, "l", "A\na\nn\n");
    vek::FieldEdit(*listField).SetSize(3);
    TVekoggetto *combo = list(vek::FieldType::Combo, "c", "A\na\nn\n");
    TVekoggetto *password = field(vek::FieldType::Password, "p", "secret", true);
    TVekoggetto *sized = button("OK");
    show({edit, memo, listField, combo, password, sized});

    const TFormMetrics &m = FormMetrics();
    EXPECT_EQ(control<TMyyEdit>(edit)->size(), QSize(12 * m.FormCharWidth, m.FormControlHeight));
    EXPECT_EQ(control<TMyyMemo>(memo)->size(), QSize(30 * m.FormCharWidth, 5 * m.FormListItemHeight + 4));
    EXPECT_EQ(control<TMyyListBox>(listField)->size(), QSize(m.FormListWidth, 3 * m.FormListItemHeight + 4));
    EXPECT_EQ(control<TMyyComboBox>(combo)->size(), QSize(m.FormListWidth, m.FormComboHeight));
    // Both subtypes use the same control; only the echo mode of the inner line edit tells a
    // password field from a plain one.
    EXPECT_EQ(control<TMyyEdit>(password)->InnerEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<TMyyButton>(sized)->width(), 70) << "a short caption still gets a button 70 wide";
}

TEST_F(FormOnPage, APictureButtonShowsItsPictureFollowsItsLinkAndSubmits)
{
    QTemporaryDir dir;
    TVekoggetto *picture = testing_support::PictureFromBitmap(b.doc, dir, "go.bmp", {48, 24}, QColor(200, 40, 40));
    ASSERT_NE(picture, nullptr);
    TVekoggetto *target = b.link("http://elsewhere.example/");
    TVekoggetto *start = formStart("http://a.example/go");
    TVekoggetto *edit = field(vek::FieldType::Edit, "a", "v", true);
    TVekoggetto *go = button("", PlainButton);
    // The picture is referred to by its Number, the link by its Id; the two are not
    // interchangeable.
    vek::ButtonEdit(*go).SetPicture(picture->Number);
    vek::ButtonEdit(*go).SetTarget(target->Id());
    show({start, edit, go});

    // The local variable hides the fixture's template of the same name from its own initializer
    // onwards, so the call has to go through this->.
    auto *control = this->control<TMyyButton>(go);
    ASSERT_TRUE(control->HasPicture());
    EXPECT_FALSE(control->InnerButton->isVisible());
    EXPECT_EQ(control->size(), QSize(48, 24)) << "shown at the picture's own size";
    // The record was given no size before show(), so this width was stored when the button was
    // shown.
    EXPECT_EQ(vek::Button(*control->Obj()).ShownWidth(), 48);

    // The inner push button is hidden while a picture shows, so the mouse events go to the control
    // itself. One click both follows the link and submits the form, even though the subtype is not
    // Submit.
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        testing_support::SendMouse(control, type, Qt::LeftButton, QPoint(10, 10));
    ASSERT_EQ(fs.followed.size(), 1u);
    EXPECT_EQ(fs.followed[0]->Id(), target->Id()) << "the link is followed";
    EXPECT_EQ(opened, (std::vector<std::string>{"http://a.example/go?a=v&"})) << "and the form is submitted";
}

TEST_F(FormOnPage, TheWriterResizesAPictureButtonAndAFloatingFrameWithAnUndoEntryEach)
{
    // This puts the writer's undo entries and resize steps into the services; the resizes below
    // rely on it for their entries.
    InstallObjectEditing();
    fs.UndoIndex();
    QTemporaryDir dir;
    TVekoggetto *picture = testing_support::PictureFromBitmap(b.doc, dir, "go.bmp", {40, 20}, Qt::blue);
    ASSERT_NE(picture, nullptr);
    TVekoggetto *go = button("", PlainButton);
    vek::ButtonEdit(*go).SetPicture(picture->Number);
    TVekoggetto *frame = field(vek::FieldType::Floating, "f");
    vek::FieldEdit(*frame).SetFloatingWidth(100);
    vek::FieldEdit(*frame).SetFloatingHeight(80);
    show({go, frame}, false);
    page->UndoIndex();

    // The function pointer lets one loop read the size back from records that keep it in different
    // fields. The two lambdas below must stay without captures, or they would no longer convert to
    // it.
    struct Case {
        TMyyVisual *control;
        const char *caption;
        QSize (*stored)(const TVekoggetto &);
    };
    const auto buttonSize = [](const TVekoggetto &o) {
        return QSize(vek::Button(o).ShownWidth(), vek::Button(o).ShownHeight());
    };
    const auto frameSize = [](const TVekoggetto &o) {
        return QSize(vek::Field(o).FloatingWidth(), vek::Field(o).FloatingHeight());
    };
    for (const Case c : {Case{control<TMyyButton>(go), "Button resize", buttonSize},
                         Case{control<TMyyFloating>(frame), "Independent frame resize", frameSize}}) {
        SCOPED_TRACE(c.caption);
        ASSERT_NE(c.control, nullptr);
        // The undo entry is made when the resize begins, while the record still has the old size;
        // made any later, it could keep the new one.
        c.control->BeginResize(nullptr);
        // Checked first because back() on an empty stack is undefined. In the second round the
        // button's entry is already there, so it is the caption that proves the frame got its own.
        ASSERT_FALSE(b.doc.UndoList().UndoStack().empty());
        EXPECT_EQ(b.doc.UndoList().UndoStack().back().Caption, c.caption);
        // The size differs from both starting sizes, 40 by 20 and 100 by 80, so finding it in the
        // record after EndResize() shows that it was stored.
        c.control->resize(70, 35);
        c.control->EndResize(nullptr);
        EXPECT_EQ(c.stored(*c.control->Obj()), QSize(70, 35));
    }
}

TEST_F(FormOnPage, AnEditedPageSubmitsNothingAndADoubleClickAsksForTheProperties)
{
    TVekoggetto *start = formStart("http://a.example/go");
    TVekoggetto *edit = field(vek::FieldType::Edit, "a", "v", true);
    TVekoggetto *send = button("Send");
    show({start, edit, send}, false);
    auto *control = this->control<TMyyButton>(send);
    ASSERT_NE(control, nullptr);
    // SubmitForm() is called directly, so it is the method itself that must refuse on an edited
    // page, however it was reached.
    control->SubmitForm();
    EXPECT_TRUE(opened.empty());
    // The double click goes to the control and not to its inner button. The frame set is then
    // asked once for properties, with the button's own object.
    testing_support::SendMouse(control, QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(5, 5));
    ASSERT_EQ(fs.properties.size(), 1u);
    EXPECT_EQ(fs.properties[0]->Id(), send->Id());
}

TEST_F(FormOnPage, AFloatingFrameShowsItsPageInTheNestedFrameSetAtItsSize)
{
    testing_support::FakeNestedFrameSet *nested = nullptr;
    // The factory has to be in place before show(), which creates the floating frame that asks for
    // it. The new frame set takes the widget it is given as its parent, and nested keeps a plain
    // pointer for the checks; it stays null if the factory is not called.
    fs.nested = [&](QObject *parent) {
        return nested = new testing_support::FakeNestedFrameSet(qobject_cast<QWidget *>(parent));
    };
    TVekoggetto *other = b.page("Other", "Shown inside");
    TVekoggetto *pixels = field(vek::FieldType::Floating, "f");
    vek::FieldEdit(*pixels).SetFloatingPage(other->Id());
    vek::FieldEdit(*pixels).SetFloatingWidth(150);
    vek::FieldEdit(*pixels).SetFloatingHeight(90);
    vek::FieldEdit(*pixels).SetFloatingAutoJump(true);
    show({pixels});

    auto *floating = control<TMyyFloating>(pixels);
    ASSERT_NE(floating, nullptr);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(floating->size(), QSize(150, 90));
    EXPECT_EQ(nested->size(), QSize(150, 90));
    EXPECT_TRUE(nested->autoJump);
    EXPECT_EQ(nested->floatingName, "f"); // frames are found by the floating frame's name
    ASSERT_FALSE(nested->shown.empty());
    EXPECT_EQ(nested->shown.back(), other->Id());

    // In percent the frame takes a share of the width its line offers.
    auto &shown = *floating->Obj();
    // The same width and height fields now count as percentages: 50 of the offered 400 gives 200,
    // and 25 of the visible height gives a quarter. The record is changed after show(), so
    // UpdateSize() has to be called for the control to take the new size.
    vek::FieldEdit(shown).SetFloatingPercent(true);
    vek::FieldEdit(shown).SetFloatingWidth(50);
    vek::FieldEdit(shown).SetFloatingHeight(25);
    floating->UpdateSize(400);
    EXPECT_EQ(floating->width(), 200);
    EXPECT_EQ(floating->height(), page->ClientHeight() / 4) << "a page's own box: a share of the visible height";
}

TEST_F(FormOnPage, RendersAPageOfFormFields)
{
    TVekoggetto *edit = field(vek::FieldType::Edit, "name", "Ada Lovelace", true);
    TVekoggetto *memo = field(vek::FieldType::Memo, "note", "", true);
    vek::FieldEdit(*memo).SetSize(24);
    vek::FieldEdit(*memo).SetRows(3);
    DocumentBuilder::setData(memo, "Two lines\r\nof text");
    // Pears carries the only y and is drawn as the selected row; the drop-down list below likewise
    // opens on Large.
    TVekoggetto *choice = list(vek::FieldType::List, "pick", "Apples\na\nn\nPears\np\ny\nPlums\nq\nn\n");
    vek::FieldEdit(*choice).SetSize(3);
    TVekoggetto *combo = list(vek::FieldType::Combo, "size", "Small\ns\nn\nLarge\nl\ny\n");
    TVekoggetto *box = field(vek::FieldType::Check, "news", "yes");
    vek::FieldEdit(*box).SetChecked(true);
    TVekoggetto *radio = field(vek::FieldType::Radio, "r", "1");
    show({formStart("http://a.example/"), edit, memo, choice, combo, box, radio, button("Send")});
    const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(SaveRendering(shot, "form_fields_page"));
    // This count only rules out an empty or nearly empty page; whether the fields look right is
    // for a person to judge from the saved picture.
    EXPECT_GT(DarkPixels(shot, shot.rect()), 200);
}

} // namespace
