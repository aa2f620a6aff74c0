#include "writer/dialogs/panels/WindowAttributesPanel.h"

#include "foundation/u3Utils.h"
#include "platform/Win1252.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

TFdatiFinestra::TFdatiFinestra(QWidget *parent) : QWidget(parent)
{
    setObjectName("TFdatiFinestra");
    PanelFin = new QWidget(this);
    PanelFin->setObjectName("PanelFin");
    auto *grid = new QGridLayout(PanelFin);
    grid->addWidget(new QLabel("Name:", PanelFin), 0, 0);
    Enome = new QLineEdit(PanelFin);
    Enome->setObjectName("Enome");
    grid->addWidget(Enome, 0, 1, 1, 4);
    const char *const labels[3][2] = {{"Left:", "Top:"}, {"Width:", "Height:"}, {"Screen X", "Screen Y"}};
    for (std::size_t i = 0; i < DatiFinPairs.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        for (int k = 0; k < 2; ++k) {
            grid->addWidget(new QLabel(labels[i][k], PanelFin), row, k * 2);
            // The record holds 16-bit values; the edits take any of them.
            auto *edit = new QSpinBox(PanelFin);
            edit->setObjectName(DatiFinPairs[i].edits[k]);
            edit->setRange(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
            grid->addWidget(edit, row, k * 2 + 1);
            PairEdits[i][static_cast<std::size_t>(k)] = edit;
        }
        PairChecks[i] = new QCheckBox("Include", PanelFin);
        PairChecks[i]->setObjectName(DatiFinPairs[i].check);
        grid->addWidget(PairChecks[i], row, 4);
    }
    grid->addWidget(new QLabel("Show:", PanelFin), 4, 0);
    for (std::size_t i = 0; i < DatiFinFlags.size(); ++i) {
        FlagChecks[i] = new QCheckBox(DatiFinFlags[i].caption, PanelFin);
        FlagChecks[i]->setObjectName(DatiFinFlags[i].check);
        grid->addWidget(FlagChecks[i], 5 + static_cast<int>(i) / 4, static_cast<int>(i) % 4);
    }
}

TDatiFinPanel::TDatiFinPanel(QWidget *parent) : QFrame(parent), form_(std::make_unique<TFdatiFinestra>())
{
    setObjectName("DatiFinPanel");
    previousParent_ = form_->PanelFin->parentWidget();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    form_->PanelFin->setParent(this);
    layout->addWidget(form_->PanelFin);
    SetDefaults();
}

TDatiFinPanel::~TDatiFinPanel()
{
    if (previousParent_)
        form_->PanelFin->setParent(previousParent_);
}

// Each step reads the controls first: the model keeps what an unset pair's edits showed, and writing them all
// back then changes none of those.
void TDatiFinPanel::SetDefaults()
{
    readControls();
    Model.SetDefaults();
    writeControls();
}

void TDatiFinPanel::LoadFromStream(plat::Stream *stream)
{
    readControls();
    Model.LoadFromStream(stream);
    writeControls();
}

void TDatiFinPanel::UpdateControls()
{
    readControls();
    Model.UpdateControls();
    writeControls();
}

void TDatiFinPanel::writeControls()
{
    TFdatiFinestra &f = *form_;
    for (std::size_t i = 0; i < DatiFinPairs.size(); ++i) {
        f.PairChecks[i]->setChecked(Model.Controls.Include[i]);
        for (std::size_t k = 0; k < 2; ++k)
            f.PairEdits[i][k]->setValue(Model.Controls.Values[i][k]);
    }
    for (std::size_t i = 0; i < DatiFinFlags.size(); ++i)
        f.FlagChecks[i]->setChecked(Model.Controls.Flags[i]);
}

void TDatiFinPanel::readControls()
{
    const TFdatiFinestra &f = *form_;
    Model.Controls.Name = plat::utf8ToCp1252(f.Enome->text().toStdString());
    for (std::size_t i = 0; i < DatiFinPairs.size(); ++i) {
        Model.Controls.Include[i] = f.PairChecks[i]->isChecked();
        for (std::size_t k = 0; k < 2; ++k)
            Model.Controls.Values[i][k] = f.PairEdits[i][k]->value();
    }
    for (std::size_t i = 0; i < DatiFinFlags.size(); ++i)
        Model.Controls.Flags[i] = f.FlagChecks[i]->isChecked();
}

std::int64_t TDatiFinPanel::SaveToStream(std::unique_ptr<plat::MemoryStream> &stream)
{
    readControls();
    return Model.SaveToStream(stream);
}

std::string TDatiFinPanel::Nome() const
{
    return ReplaceUnsafeChars(plat::utf8ToCp1252(form_->Enome->text().toStdString()));
}

void TDatiFinPanel::SetNome(const std::string &name)
{
    form_->Enome->setText(QString::fromStdString(plat::cp1252ToUtf8(name)));
}
