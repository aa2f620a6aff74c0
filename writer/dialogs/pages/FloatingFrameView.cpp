/*
 * Shows a floating frame's settings in a dialog and passes the edits to TFFloatModel. The
 * constructor wires the widgets, loads the model with Show and calls fill, which copies model to
 * widgets; take copies the other way before the model clamps or commits. The page shown and the
 * margin colour bypass take, because their handlers write them straight into the model. The two
 * Run functions build the dialog, set its hooks, run it modally and hand back the result.
 */
#include "writer/dialogs/pages/FloatingFrameView.h"
#include "document/VekObjects.h"
#include "ui_FloatingFrameView.h"

#include "document/uVekogge.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyVisual.h"
#include "platform/ByteStream.h"
#include "platform/HookSlots.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "writer/dialogs/parts/PagesViewKit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

TFFloat::TFFloat(TVekset *document, TVekoggetto *object, std::int32_t hostPage, QWidget *parent)
    : QDialog(parent), Model(document)
{
    Ui::FloatingFrame ui;
    ui.setupUi(this);
    PageControl1 = ui.PageControl1;
    EName = ui.EName;
    CBscroll = ui.CBscroll;
    EMarginH = ui.EMarginH;
    EMarginW = ui.EMarginW;
    BColor = ui.BColor;
    EX = ui.EX;
    EY = ui.EY;
    CBpercent = ui.CBpercent;
    CBframes = ui.CBframes;
    BBrowse = ui.BBrowse;
    BBack = ui.BBack;
    Preview = ui.Preview;
    WrapperPanel1 = ui.WrapperPanel1;
    BOk = ui.BOk;
    BAnnulla = ui.BAnnulla;
    EName->setMaxLength(vek::Field::NameMax);
    keptText::Watch(EName, keptText::CodePageOfDocument(document), "The frame's name");
    Preview->SetReadOnly(true);
    Preview->SetLinkedVekset(document);
    WrapperPanel1->JoinHost(document, Hooks.PickReference);
    WrapperPanel1->Model().Confirm = true;
    WrapperPanel1->SetMask("*.flo_txt;");
    WrapperPanel1->SetCaption("You can insert HTML parameters. They will be inserted in <IFRAME> tag, without any "
                              "check.");

    Model.Object = object;
    // An existing frame knows its own host page, so the hostPage argument counts for a new frame
    // alone.
    Model.HostPage = object ? vek::Field(*object).FloatingHost() : hostPage;
    Model.Show();
    if (object && object->Secondary())
        WrapperPanel1->LoadFromStream(object->Secondary());
    // The object's secondary stream is replaced only when saving gives a positive result and a
    // stream; otherwise it stays as it was.
    Model.WriteHtml = [this](TVekoggetto &o) {
        std::unique_ptr<plat::MemoryStream> stream;
        if (WrapperPanel1->SaveToStream(stream) > 0 && stream)
            o.SetSecondary(std::move(stream));
    };
    // The cast gives null when the object has no control or one of another class, and the backup
    // is then skipped.
    Model.CreateUndoBackup = [](TVekoggetto &o) {
        if (auto *control = qobject_cast<TMyyVisual *>(o.Control()))
            control->CreateUndoBackup();
    };
    Model.Refresh = [](TVekoggetto &o, bool existing) {
        if (auto *control = qobject_cast<TMyyVisual *>(o.Control())) {
            control->UpdateView();
            if (existing)
                control->RequestRelayout(true);
        }
    };
    setWindowTitle(plat::toQString(Model.Caption));
    fill();

    // The widgets must be read first, since the limit works on the model. With 250 typed in EX and
    // percent just ticked, take stores 250, the model cuts it to 100 and fill shows 100.
    const auto clamp = [this] {
        take();
        Model.PercentOrScrollingClicked();
        fill();
    };
    // The clicked signal comes from the user and not from setChecked, so the fill inside the
    // handler does not start it again.
    connect(CBpercent, &QCheckBox::clicked, this, clamp);
    connect(CBscroll, &QCheckBox::clicked, this, clamp);
    connect(CBframes, &QCheckBox::toggled, this, [this](bool on) { Preview->SetShowNested(on); });
    connect(BColor, &QPushButton::clicked, this, [this] {
        if (const std::optional<std::uint32_t> c = Hooks.Color(Model.MarginColor)) {
            Model.MarginColor = *c;
            fill();
        }
    });
    connect(BBrowse, &QPushButton::clicked, this, [this] {
        // An existing frame offers its present page as the preset; a new one passes -1.
        const ObjectId preset = Model.Object ? Model.PreviewPage : -1;
        const std::optional<ObjectId> page = plat::CallSlot("TPageDialogHooks::ChoosePage", Hooks.ChoosePage, preset);
        if (page) {
            // The low 24 bits of the chosen id are the page number the model and preview work
            // with, so 0x02000005 gives 5.
            Model.PreviewPage = *page & 0xFFFFFF;
            Preview->SetMainPageNumber(Model.PreviewPage);
        }
    });
    // Going back in the preview also changes the page that Ok will store.
    connect(BBack, &QPushButton::clicked, this, [this] { Model.PreviewPage = Preview->Navigator.ShowPreviousPage(); });
    // Following a link in the preview picks its target as the frame's page; targets of other kinds
    // are ignored.
    Preview->OnDoLink = [this](QObject *, TVekoggetto *target) {
        if (target && target->Kind == testoHtml) {
            Model.PreviewPage = target->Number;
            Preview->SetMainPageNumber(Model.PreviewPage);
        }
    };
    connect(BOk, &QPushButton::clicked, this, [this] {
        // The dialog stays open when a text check fails here, and also when the model refuses the
        // page below.
        if (!keptText::AllHeld(this))
            return;
        take();
        if (Model.Ok())
            accept();
    });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TFFloat::fill()
{
    keptText::Show(EName, Model.Name);
    CBscroll->setChecked(Model.Scrolling);
    EMarginH->setValue(Model.MarginHeight);
    EMarginW->setValue(Model.MarginWidth);
    pagesview::paintSwatch(BColor, Model.MarginColor);
    EX->setValue(Model.SizeX);
    EY->setValue(Model.SizeY);
    CBpercent->setChecked(Model.Percent);
    CBframes->setChecked(Model.ShowFrames);
    Preview->SetShowNested(Model.ShowFrames);
    // A page already in the preview is not set again, so refilling the other widgets leaves the
    // preview where it is.
    if (Preview->MainPageNumber() != Model.PreviewPage)
        Preview->SetMainPageNumber(Model.PreviewPage);
}

void TFFloat::take()
{
    Model.Name = keptText::Kept(EName, Model.Name);
    Model.Scrolling = CBscroll->isChecked();
    Model.MarginHeight = EMarginH->value();
    Model.MarginWidth = EMarginW->value();
    Model.SizeX = EX->value();
    Model.SizeY = EY->value();
    Model.Percent = CBpercent->isChecked();
    Model.ShowFrames = CBframes->isChecked();
}

std::unique_ptr<TVekoggetto> RunInsertFloatingFrame(QWidget *parent, TVekset *document, std::int32_t hostPage,
                                                    const TPageDialogHooks &hooks, const TRunModal &runModal)
{
    TFFloat dialog(document, nullptr, hostPage, parent);
    // The hooks arrive after construction. The colour and browse handlers read them through the
    // dialog when clicked, so they see these values.
    dialog.Hooks = hooks;
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return nullptr;
    // The new object belongs to the dialog's model and must be moved out before the dialog is
    // destroyed on return.
    return dialog.Model.TakeCreated();
}

// Edits the object in place, so it must not be null: a null object would put the dialog in insert
// mode and the frame made would go with it. The host page passed as 0 is not used for an existing
// object.
bool RunFloatingFrameProperties(QWidget *parent, TVekset *document, TVekoggetto *object, const TPageDialogHooks &hooks,
                                const TRunModal &runModal)
{
    TFFloat dialog(document, object, 0, parent);
    dialog.Hooks = hooks;
    return RunModally(dialog, runModal) == QDialog::Accepted;
}
