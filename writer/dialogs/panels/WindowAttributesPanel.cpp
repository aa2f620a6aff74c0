/*
 * Hosts the form's content panel in a frame and keeps its widgets in step with the model. Setting
 * defaults, loading and refreshing run the same three steps: widgets into the model's controls,
 * the model's own work, controls back into the widgets. Saving needs only the first two. The name
 * travels apart, through its field and name_, and writeControls leaves it alone.
 */
#include "writer/dialogs/panels/WindowAttributesPanel.h"
#include "ui_WindowAttributesPanel.h"

#include "foundation/u3Utils.h"
#include "platform/CodePages.h"
#include "textbox/KeptText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TFdatiFinestra::TFdatiFinestra(QWidget *parent) : QWidget(parent)
{
    // Only a local holder of pointers: the widgets belong to the form through Qt's parent chain
    // and outlive it.
    Ui::WindowAttributes ui;
    ui.setupUi(this);
    PanelFin = ui.PanelFin;
    Enome = ui.Enome;
    // In the order of the model's tables.
    PairChecks = {ui.CBlt, ui.CBwh, ui.CBxy};
    PairEdits = {{{ui.Eleft, ui.Etop}, {ui.Ewidth, ui.Eheight}, {ui.Ex, ui.Ey}}};
    FlagChecks = {ui.CBresiz, ui.CBscroll, ui.CBmenub, ui.CBtoolb, ui.CBlocat, ui.CBfulls, ui.CBdepen, ui.CBstatu};
}

TDatiFinPanel::TDatiFinPanel(QWidget *parent) : QFrame(parent), form_(std::make_unique<TFdatiFinestra>())
{
    setObjectName("DatiFinPanel");
    previousParent_ = form_->PanelFin->parentWidget();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    form_->PanelFin->setParent(this);
    layout->addWidget(form_->PanelFin);
    // Set before Watch, whose callback asks codePage_ afresh each time, so a later SetCodePage
    // needs no new Watch.
    codePage_ = [] { return plat::kWesternCodePage; };
    keptText::Watch(
        form_->Enome, [this] { return codePage_(); }, "The window's name");
    SetDefaults();
}

TDatiFinPanel::~TDatiFinPanel()
{
    // The body runs before form_ is destroyed, so the form can take PanelFin along; the QPointer
    // is null if that parent has already gone.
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
        // QSpinBox holds a value to its range, so a number beyond it reads back as the nearest
        // limit.
        for (std::size_t k = 0; k < 2; ++k)
            f.PairEdits[i][k]->setValue(Model.Controls.Values[i][k]);
    }
    for (std::size_t i = 0; i < DatiFinFlags.size(); ++i)
        f.FlagChecks[i]->setChecked(Model.Controls.Flags[i]);
}

void TDatiFinPanel::readControls()
{
    const TFdatiFinestra &f = *form_;
    Model.Controls.Name = keptText::Kept(f.Enome, name_);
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
    // Asks the field itself, as Model.Controls.Name is only as recent as the last readControls.
    return ReplaceUnsafeChars(keptText::Kept(form_->Enome, name_));
}

void TDatiFinPanel::SetNome(const std::string &name)
{
    name_ = name;
    keptText::Show(form_->Enome, name);
}
