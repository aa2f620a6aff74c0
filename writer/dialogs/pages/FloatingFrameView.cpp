#include "writer/dialogs/pages/FloatingFrameView.h"

#include "document/VekRecords.h"
#include "document/uVekogge.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyVisual.h"
#include "platform/ByteStream.h"
#include "platform/Win1252.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "writer/dialogs/parts/PagesViewKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using pagesview::text;

TFFloat::TFFloat(TVekset *document, TVekoggetto *object, std::int32_t hostPage, QWidget *parent)
    : QDialog(parent), Model(document)
{
    setWindowTitle(text("free frame"));
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1, 1);
    auto *params = new QWidget(PageControl1);
    auto *grid = new QGridLayout(params);
    grid->addWidget(new QLabel(text("Name:"), params), 0, 0);
    EName = new QLineEdit(params);
    EName->setMaxLength(rec::field::NameLen);
    grid->addWidget(EName, 0, 1, 1, 2);
    CBscroll = new QCheckBox(text("Scrolling"), params);
    grid->addWidget(CBscroll, 1, 0);
    grid->addWidget(new QLabel(text("Margins:"), params), 2, 0);
    EMarginH = new QSpinBox(params);
    EMarginW = new QSpinBox(params);
    EMarginH->setRange(0, 100);
    EMarginW->setRange(0, 100);
    grid->addWidget(EMarginH, 2, 1);
    grid->addWidget(EMarginW, 2, 2);
    grid->addWidget(new QLabel(text("Margin color:"), params), 3, 0);
    BColor = new QPushButton(params);
    grid->addWidget(BColor, 3, 1);
    grid->addWidget(new QLabel(text("Size (X,Y):"), params), 4, 0);
    EX = new QSpinBox(params);
    EY = new QSpinBox(params);
    EX->setRange(0, 10000);
    EY->setRange(0, 10000);
    grid->addWidget(EX, 4, 1);
    grid->addWidget(EY, 4, 2);
    CBpercent = new QCheckBox(text("Percent"), params);
    CBframes = new QCheckBox(text("show frames"), params);
    grid->addWidget(CBpercent, 5, 0);
    grid->addWidget(CBframes, 5, 1);
    BBrowse = new QPushButton(text("browse page..."), params);
    BBack = new QPushButton(text("Back"), params);
    grid->addWidget(BBrowse, 6, 0);
    grid->addWidget(BBack, 6, 1);
    Preview = new TInsiemeCornici(params);
    Preview->SetReadOnly(true);
    Preview->SetLinkedVekset(document);
    Preview->setMinimumSize(260, 160);
    grid->addWidget(Preview, 0, 3, 8, 1);
    grid->setColumnStretch(3, 1);
    PageControl1->addTab(params, text("Parameters:"));
    auto *html = new QWidget(PageControl1);
    auto *htmlLayout = new QVBoxLayout(html);
    WrapperPanel1 = new TWrapperPanel(html);
    WrapperPanel1->JoinHost(document, Hooks.PickReference);
    WrapperPanel1->Model().Confirm = true;
    WrapperPanel1->SetMask("*.flo_txt;");
    WrapperPanel1->SetCaption("You can insert HTML parameters. They will be inserted in <IFRAME> tag, without any "
                              "check.");
    htmlLayout->addWidget(WrapperPanel1);
    PageControl1->addTab(html, text("Html"));
    pagesview::buttonRow(layout, BOk, BAnnulla, this, "&Cancel");

    Model.Object = object;
    Model.HostPage = object ? object->Record.i32(rec::field::FloatingHost) : hostPage;
    Model.Show();
    if (object && object->Secondary())
        WrapperPanel1->LoadFromStream(object->Secondary());
    Model.WriteHtml = [this](TVekoggetto &o) {
        std::unique_ptr<plat::MemoryStream> stream;
        if (WrapperPanel1->SaveToStream(stream) > 0 && stream)
            o.SetSecondary(std::move(stream));
    };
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

    const auto clamp = [this] {
        take();
        Model.PercentOrScrollingClicked();
        fill();
    };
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
        if (!Hooks.ChoosePage)
            return;
        if (const std::optional<ObjectId> page = Hooks.ChoosePage(Model.Object ? Model.PreviewPage : -1)) {
            Model.PreviewPage = *page & 0xFFFFFF;
            Preview->SetMainPageNumber(Model.PreviewPage);
        }
    });
    connect(BBack, &QPushButton::clicked, this, [this] { Model.PreviewPage = Preview->Navigator.ShowPreviousPage(); });
    Preview->OnDoLink = [this](QObject *, TVekoggetto *target) {
        if (target && target->Kind == testoHtml) {
            Model.PreviewPage = target->Number;
            Preview->SetMainPageNumber(Model.PreviewPage);
        }
    };
    connect(BOk, &QPushButton::clicked, this, [this] {
        take();
        if (Model.Ok())
            accept();
    });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TFFloat::fill()
{
    EName->setText(plat::toQString(Model.Name));
    CBscroll->setChecked(Model.Scrolling);
    EMarginH->setValue(Model.MarginHeight);
    EMarginW->setValue(Model.MarginWidth);
    pagesview::paintSwatch(BColor, Model.MarginColor);
    EX->setValue(Model.SizeX);
    EY->setValue(Model.SizeY);
    CBpercent->setChecked(Model.Percent);
    CBframes->setChecked(Model.ShowFrames);
    Preview->SetShowNested(Model.ShowFrames);
    if (Preview->MainPageNumber() != Model.PreviewPage)
        Preview->SetMainPageNumber(Model.PreviewPage);
}

void TFFloat::take()
{
    Model.Name = plat::fromQString(EName->text());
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
    dialog.Hooks = hooks;
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return nullptr;
    return dialog.Model.TakeCreated();
}

bool RunFloatingFrameProperties(QWidget *parent, TVekset *document, TVekoggetto *object, const TPageDialogHooks &hooks,
                                const TRunModal &runModal)
{
    TFFloat dialog(document, object, 0, parent);
    dialog.Hooks = hooks;
    return RunModally(dialog, runModal) == QDialog::Accepted;
}
