/*
 * Binds the form's widgets to the model: readFields copies the typed values into the model before
 * an action needs them, and refresh copies the model back to the widgets afterwards. Prepare must
 * succeed before the window is shown, because it loads the model and builds the tabs. Choosing a
 * picture opens the insert-image dialog on top of this one. OK and Cancel both end in done, which
 * closes the model.
 */
#include "writer/dialogs/pictures/ImagePropertiesView.h"

#include "writer/dialogs/pictures/InsertImageView.h"

#include "document/uVekpicture.h"
#include "foundation/ImageView.h"
#include "textbox/KeptText.h"

#include "ui_ImagePropertiesView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

namespace {

// Gives a copy, and an empty picture for null or for an object that has none, so refresh can set
// each preview without a check.
TPicture pictureOf(TVekoggetto *o)
{
    if (o)
        if (auto picture = ObjectPicture(*o))
            return *picture;
    return {};
}

} // namespace

TFPropImm::TFPropImm(TFPropImmModel &model, QWidget *parent) : QDialog(parent), Model(model)
{
    Ui::TFPropImm ui;
    ui.setupUi(this);
    Tabs = ui.Tabs;
    TSprop = ui.TSprop, TabSheet1 = ui.TabSheet1, TSsostituisci = ui.TSsostituisci;
    AltText = ui.AltText;
    keptText::Watch(AltText, keptText::CodePageOfDocument(&model.Document()), "The picture's alternative text");
    EditX = ui.EditX, EditY = ui.EditY, OrigX = ui.OrigX, OrigY = ui.OrigY;
    Percent = ui.Percent, Border = ui.Border, Transparent = ui.Transparent, Stretch = ui.Stretch;
    Position = ui.Position;
    Preview = ui.Preview, LowResPreview = ui.LowResPreview, MouseOverPreview = ui.MouseOverPreview;
    CandidatePreview = ui.CandidatePreview, CurrentPreview = ui.CurrentPreview;
    AddLowRes = ui.AddLowRes, NoLowRes = ui.NoLowRes, AddMouseOver = ui.AddMouseOver, NoMouseOver = ui.NoMouseOver;
    SearchCandidate = ui.SearchCandidate, BReplace = ui.BReplace, BOk = ui.BOk, BCancel = ui.BCancel;
    // The titles are read before clear removes the tabs. The page widgets themselves outlive
    // clear, so Prepare can add them again.
    for (int i = 0; i < Tabs->count(); ++i)
        tabTitles_ << Tabs->tabText(i);
    Tabs->clear(); // Prepare shows the pages the model offers
    Blink = new QTimer(this);
    Blink->setInterval(400);

    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BOk, &QPushButton::clicked, this, [this] {
        // While this is false the dialog stays open and nothing is written.
        if (!keptText::AllHeld(this))
            return;
        readFields();
        if (Model.Ok())
            accept();
    });
    connect(Percent, &QCheckBox::toggled, this, [this](bool on) {
        // refresh fires this signal too. Without the test, readFields would run halfway through
        // the filling and copy the old Position and Border from the widgets over the model's
        // values.
        if (filling_)
            return;
        // The typed size has to reach the model first, since SetPercent converts the model's
        // values and not the spin boxes.
        readFields();
        Model.SetPercent(on);
        refresh();
    });
    connect(Transparent, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        // The window takes no input while the GIF is rewritten; refresh then reads the state back
        // from the picture, so the box shows what it really has.
        setEnabled(false);
        Model.SetTransparentWhole(on);
        setEnabled(true);
        refresh();
    });
    connect(AddLowRes, &QPushButton::clicked, this, [this] {
        // An empty choice, as after Cancel, keeps the present picture.
        if (TImageChoice chosen = pick(TFimmaginiModel::ChooseOne))
            Model.SetLowRes(std::move(chosen));
        refresh();
    });
    connect(NoLowRes, &QPushButton::clicked, this, [this] {
        Model.RemoveLowRes();
        refresh();
    });
    connect(AddMouseOver, &QPushButton::clicked, this, [this] {
        if (TImageChoice chosen = pick(TFimmaginiModel::ChooseOne))
            Model.SetMouseOver(std::move(chosen));
        refresh();
    });
    connect(NoMouseOver, &QPushButton::clicked, this, [this] {
        Model.RemoveMouseOver();
        refresh();
    });
    connect(SearchCandidate, &QPushButton::clicked, this, [this] {
        if (TImageChoice chosen = pick(TFimmaginiModel::DiskOrOther)) {
            Model.ChooseCandidate(std::move(chosen));
            Blink->start();
        }
        refresh();
    });
    // Each 400 milliseconds the caption changes between "Replace" and "Replace!", until a
    // replacement or the end of the dialog stops the timer.
    connect(Blink, &QTimer::timeout, this, [this] {
        const QString text = BReplace->text();
        BReplace->setText(text.endsWith('!') ? text.chopped(1) : text + "!");
    });
    connect(BReplace, &QPushButton::clicked, this, [this] {
        if (!Model.Candidate())
            SearchCandidate->click();
        Blink->stop();
        // The timer may have stopped on "Replace!", so the plain caption is put back.
        BReplace->setText("Replace");
        Model.Replace();
        refresh();
    });
    connect(Stretch, &QCheckBox::toggled, this, [this](bool on) {
        for (TImage *image : {Preview, LowResPreview, MouseOverPreview, CandidatePreview, CurrentPreview})
            image->SetStretch(on);
    });
}

// The chooser works on the document the shown picture belongs to. The result is empty when there
// is no such document or the chooser did not end with OK.
TImageChoice TFPropImm::pick(int mode)
{
    if (!Model.Shown() || !Model.Shown()->Set)
        return {};
    TFimmaginiModel chooser(*Model.Shown()->Set);
    chooser.Mode = mode;
    if (RunInsertImage(chooser, this) != 1)
        return {};
    // The chooser is destroyed on return, and a member is not moved out by itself, hence the
    // explicit move.
    return std::move(chooser.ResultImage);
}

bool TFPropImm::Prepare()
{
    if (!Model.Show())
        return false;
    // The tabs are built anew each time, because the third one depends on whether the shown
    // picture is registered.
    Tabs->clear();
    Tabs->addTab(TSprop, tabTitles_[0]);
    Tabs->addTab(TabSheet1, tabTitles_[1]);
    if (Model.ReplaceTabVisible())
        Tabs->addTab(TSsostituisci, tabTitles_[2]);
    refresh();
    return true;
}

// Percent and Transparent are not read here: their own handlers pass a change to the model at
// once.
void TFPropImm::readFields()
{
    Model.AltText = keptText::Kept(AltText, Model.AltText);
    Model.EditX = EditX->value();
    Model.EditY = EditY->value();
    Model.Position = Position->currentIndex();
    Model.Border = Border->isChecked();
}

void TFPropImm::refresh()
{
    filling_ = true;
    keptText::Show(AltText, Model.AltText);
    EditX->setValue(Model.EditX);
    EditY->setValue(Model.EditY);
    OrigX->setValue(Model.NaturalWidth);
    OrigY->setValue(Model.NaturalHeight);
    Percent->setChecked(Model.Percent);
    Percent->setEnabled(Model.PercentEnabled());
    Position->setCurrentIndex(Model.Position);
    Border->setChecked(Model.Border);
    Transparent->setEnabled(Model.TransparentEnabled());
    Transparent->setChecked(Model.TransparentChecked());
    Preview->SetPicture(pictureOf(Model.Shown()));
    CurrentPreview->SetPicture(pictureOf(Model.Shown()));
    LowResPreview->SetPicture(pictureOf(Model.LowRes()));
    MouseOverPreview->SetPicture(pictureOf(Model.MouseOver()));
    CandidatePreview->SetPicture(pictureOf(Model.Candidate()));
    BReplace->setEnabled(Model.Candidate() != nullptr);
    filling_ = false;
}

// Qt's accept and reject both arrive here, so the timer and the model are dealt with on either way
// out.
void TFPropImm::done(int result)
{
    Blink->stop();
    Model.Close();
    QDialog::done(result);
}

int RunImageProperties(TFPropImmModel &model, QWidget *parent, const TRunModal &runModal)
{
    TFPropImm window(model, parent);
    // The window is then never shown and done does not run; the model lets go of its pictures in
    // its destructor instead.
    if (!window.Prepare())
        return 2;
    return RunModally(window, runModal) == QDialog::Accepted ? 1 : 2;
}
