#include "writer/dialogs/pictures/ImagePropertiesView.h"

#include "writer/dialogs/pictures/InsertImageView.h"
#include "writer/dialogs/pictures/PictureViewParts.h"

#include "document/uVekpicture.h"
#include "foundation/ImageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

TImage *preview(QWidget *parent)
{
    auto *image = new TImage(parent);
    image->setMinimumSize(120, 90);
    return image;
}

QSpinBox *spin(bool readOnly = false)
{
    auto *box = new QSpinBox;
    box->setRange(0, 32767);
    box->setReadOnly(readOnly);
    return box;
}

TPicture pictureOf(TVekoggetto *o)
{
    if (o)
        if (auto picture = o->Picture())
            return *picture;
    return {};
}

} // namespace

TFPropImm::TFPropImm(TFPropImmModel &model, QWidget *parent) : QDialog(parent), Model(model)
{
    setWindowTitle("Image properties");
    setMinimumSize(500, 350);
    Tabs = new QTabWidget(this);

    TSprop = new QWidget;
    AltText = new QLineEdit;
    AltText->setMaxLength(32);
    EditX = spin();
    EditY = spin();
    OrigX = spin(true);
    OrigY = spin(true);
    Percent = new QCheckBox("Percent");
    Position = new QComboBox;
    Position->addItems({"Bottom", "Center", "Top"});
    Border = new QCheckBox("Border");
    Transparent = new QCheckBox("Trasparent in whole hypertext");
    Preview = preview(TSprop);
    auto *prop = new QGridLayout(TSprop);
    prop->addWidget(new QLabel("Alternative text:"), 0, 0);
    prop->addWidget(AltText, 0, 1, 1, 2);
    prop->addWidget(new QLabel("Size to (X,Y):"), 1, 0);
    prop->addWidget(EditX, 1, 1);
    prop->addWidget(EditY, 1, 2);
    prop->addWidget(new QLabel("Original size (X,Y):"), 2, 0);
    prop->addWidget(OrigX, 2, 1);
    prop->addWidget(OrigY, 2, 2);
    prop->addWidget(Percent, 3, 1);
    prop->addWidget(new QLabel("Position:"), 4, 0);
    prop->addWidget(Position, 4, 1);
    prop->addWidget(Border, 5, 1);
    prop->addWidget(Transparent, 6, 0, 1, 3);
    prop->addWidget(Preview, 0, 3, 7, 1);

    TabSheet1 = new QWidget;
    AddLowRes = new QPushButton("Add low res image");
    NoLowRes = new QPushButton("No low res image");
    AddMouseOver = new QPushButton("Add image change when mouse over");
    NoMouseOver = new QPushButton("No image change when mouse over");
    LowResPreview = preview(TabSheet1);
    MouseOverPreview = preview(TabSheet1);
    auto *extra = new QGridLayout(TabSheet1);
    extra->addWidget(new QLabel("Low res image"), 0, 0);
    extra->addWidget(AddLowRes, 1, 0);
    extra->addWidget(NoLowRes, 2, 0);
    extra->addWidget(LowResPreview, 3, 0);
    extra->addWidget(new QLabel("Image when mouse over"), 0, 1);
    extra->addWidget(AddMouseOver, 1, 1);
    extra->addWidget(NoMouseOver, 2, 1);
    extra->addWidget(MouseOverPreview, 3, 1);

    TSsostituisci = new QWidget;
    SearchCandidate = new QPushButton("...");
    SearchCandidate->setToolTip("Search image");
    BReplace = new QPushButton("Replace");
    CandidatePreview = preview(TSsostituisci);
    CurrentPreview = preview(TSsostituisci);
    auto *replace = new QGridLayout(TSsostituisci);
    replace->addWidget(new QLabel("Replace image with:"), 0, 0);
    replace->addWidget(SearchCandidate, 0, 1);
    replace->addWidget(CandidatePreview, 1, 0, 1, 2);
    replace->addWidget(BReplace, 2, 0);
    replace->addWidget(new QLabel("Every time this image is showed:"), 0, 2);
    replace->addWidget(CurrentPreview, 1, 2);

    Stretch = new QCheckBox("stretch");
    QHBoxLayout *buttons = picture_views::OkCancelRow(BOk, BCancel, Stretch);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addLayout(buttons);
    Blink = new QTimer(this);
    Blink->setInterval(400);

    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BOk, &QPushButton::clicked, this, [this] {
        readFields();
        if (Model.Ok())
            accept();
    });
    connect(Percent, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        readFields();
        Model.SetPercent(on);
        refresh();
    });
    connect(Transparent, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        setEnabled(false);
        Model.SetTransparentWhole(on);
        setEnabled(true);
        refresh();
    });
    connect(AddLowRes, &QPushButton::clicked, this, [this] {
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
    connect(Blink, &QTimer::timeout, this, [this] {
        const QString text = BReplace->text();
        BReplace->setText(text.endsWith('!') ? text.chopped(1) : text + "!");
    });
    connect(BReplace, &QPushButton::clicked, this, [this] {
        if (!Model.Candidate())
            SearchCandidate->click();
        Blink->stop();
        BReplace->setText("Replace");
        Model.Replace();
        refresh();
    });
    connect(Stretch, &QCheckBox::toggled, this, [this](bool on) {
        for (TImage *image : {Preview, LowResPreview, MouseOverPreview, CandidatePreview, CurrentPreview})
            image->SetStretch(on);
    });
}

TImageChoice TFPropImm::pick(int mode)
{
    if (!Model.Shown() || !Model.Shown()->Set)
        return {};
    TFimmaginiModel chooser(*Model.Shown()->Set);
    chooser.Mode = mode;
    if (RunInsertImage(chooser, this) != 1)
        return {};
    return std::move(chooser.ResultImage);
}

bool TFPropImm::Prepare()
{
    if (!Model.Show())
        return false;
    Tabs->clear();
    Tabs->addTab(TSprop, "Selected image properties");
    Tabs->addTab(TabSheet1, "Low res, mouse");
    if (Model.ReplaceTabVisible())
        Tabs->addTab(TSsostituisci, "Replace image in whole hypertext");
    refresh();
    return true;
}

void TFPropImm::readFields()
{
    Model.AltText = AltText->text().toStdString();
    Model.EditX = EditX->value();
    Model.EditY = EditY->value();
    Model.Position = Position->currentIndex();
    Model.Border = Border->isChecked();
}

void TFPropImm::refresh()
{
    filling_ = true;
    AltText->setText(QString::fromStdString(Model.AltText));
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

void TFPropImm::done(int result)
{
    Blink->stop();
    Model.Close();
    QDialog::done(result);
}

int RunImageProperties(TFPropImmModel &model, QWidget *parent, const TRunModal &runModal)
{
    TFPropImm window(model, parent);
    if (!window.Prepare())
        return 2;
    return RunModally(window, runModal) == QDialog::Accepted ? 1 : 2;
}
