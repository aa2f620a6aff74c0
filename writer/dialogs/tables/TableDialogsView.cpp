/*
 * Binds the widgets of the three table dialogs to their models and runs them modally. A widget's
 * signal changes the model, and where one change can affect other widgets the dialog is redrawn
 * from the model by showColours or showModel, which keep their own updates from being taken for
 * user input. The Run functions at the end build a dialog, give its model the callbacks it needs,
 * run it and pass on the outcome. Those callbacks are set after the constructor has loaded the
 * model and before the dialog is shown.
 */
#include "writer/dialogs/tables/TableDialogsView.h"

#include "document/uVekpicture.h"
#include "edit/uMyyTableEdit.h"
#include "foundation/ImageView.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyTable.h"
#include "platform/ByteStream.h"
#include "platform/FormLayouts.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "writer/dialogs/parts/DialogControls.h"

#include "ui_AddRowsColumnsView.h"
#include "ui_NewTableView.h"
#include "ui_TablePropertiesView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace tables;
using namespace dialogbits;

namespace {

// Returns nothing when no colour was chosen; the callers then leave the model and the display as
// they are.
std::optional<std::uint32_t> askColour(const char *caption, std::uint32_t colour)
{
    return plat::prompter().color({caption, colour});
}

// What a background choice shows in its preview: its picture, or nothing.
TPicture pictureOf(const TBackgroundChoice &choice)
{
    // An object that yields no picture gives an empty TPicture, which showModel still passes on,
    // so the image view does not keep the previous one.
    if (TVekoggetto *o = choice.Picture.get())
        if (auto picture = ObjectPicture(*o))
            return *picture;
    return {};
}

} // namespace

// ---- TFnewTab

TFnewTab::TFnewTab(TVekset &main, QWidget *parent) : QDialog(parent), main_(main), preview_(std::make_unique<TVekset>())
{
    new TDialogHelpKey(this);
    // The Ui struct can be a local: it only holds pointers, and the widgets themselves belong to
    // the dialog, so the pointers copied to the members stay valid.
    Ui::TFnewTab ui;
    ui.setupUi(this);
    setWindowTitle(QString::fromLatin1(TFnewTabModel::kCaption));
    ERows = ui.ERows, ECols = ui.ECols;
    Looks = ui.Looks;
    CBborder = ui.CBborder;
    RBcolor = ui.RBcolor, RBimage = ui.RBimage;
    BImage = ui.BImage, BColor = ui.BColor, BColor2 = ui.BColor2, SwatchA = ui.SwatchA, SwatchB = ui.SwatchB;
    BOk = ui.BOk, BCancel = ui.BCancel;
    Preview = ui.Preview;
    ERows->setRange(TFnewTabModel::kMinRows, TFnewTabModel::kMaxRows);
    ERows->setValue(Model.Rows);
    ECols->setRange(TFnewTabModel::kMinCols, TFnewTabModel::kMaxCols);
    ECols->setValue(Model.Cols);
    // The row number in this list is stored as the look's code, so the items must stay in the
    // order of kLookNames.
    for (const char *name : kLookNames)
        Looks->addItem(QString::fromLatin1(name));
    Looks->setCurrentRow(0);
    Preview->ShowNested = false;
    Preview->SetReadOnly(true);
    Preview->SetSaveOnExit(false);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    showColours();

    // Rows and columns do not refresh the sample, which is 3 x 3 whatever is entered here.
    connect(ERows, &QSpinBox::valueChanged, this, [this](int v) { Model.SetRows(v); });
    connect(ECols, &QSpinBox::valueChanged, this, [this](int v) { Model.SetCols(v); });
    connect(Looks, &QListWidget::currentRowChanged, this, [this](int row) {
        // Qt reports row -1 when the list has no current item; that counts as look 0, the one
        // without a cell grid.
        Model.Look = row < 0 ? 0 : row;
        RefreshPreview();
    });
    connect(CBborder, &QCheckBox::toggled, this, [this](bool on) {
        Model.Colours.Border = on;
        RefreshPreview();
    });
    // RBcolor needs no handler: the two buttons exclude each other, so choosing it switches
    // RBimage off and this signal arrives with false.
    connect(RBimage, &QRadioButton::toggled, this, [this](bool on) {
        Model.Colours.UseImage = on;
        RefreshPreview();
    });
    connect(BImage, &QPushButton::clicked, this, [this] {
        // Redrawn even after a cancelled pick, since ChooseImage has switched the model to "image"
        // in that case too.
        Model.ChooseImage();
        showColours();
        RefreshPreview();
    });
    connect(BColor, &QPushButton::clicked, this, [this] {
        if (auto c = askColour("Choose color", Model.Colours.MainColour)) {
            Model.ChooseMainColour(*c);
            showColours();
            RefreshPreview();
        }
    });
    connect(BColor2, &QPushButton::clicked, this, [this] {
        if (auto c = askColour("Choose second color", Model.Colours.SecondColour)) {
            Model.ChooseSecondColour(*c);
            showColours();
            RefreshPreview();
        }
    });
    // The table is built before the dialog closes, because RunNewTableDialog takes Model.Result as
    // soon as the modal run ends with Accepted.
    auto accept = [this] {
        Model.Ok(main_);
        QDialog::accept();
    };
    connect(BOk, &QPushButton::clicked, this, accept);
    connect(Looks, &QListWidget::itemDoubleClicked, this, accept);
    // The preview must know its document before RefreshPreview asks it for page 0.
    Preview->SetLinkedVekset(preview_.get());
    RefreshPreview();
}

// Members are destroyed before Qt deletes the child widgets, so preview_ goes while the Preview
// widget still exists. The page and the link are dropped here so that the widget is not left
// pointing into a deleted document.
TFnewTab::~TFnewTab()
{
    Preview->SetMainPageNumber(-1);
    Preview->SetLinkedVekset(nullptr);
}

void TFnewTab::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The sample is laid out for the preview's real size, known once the window shows.
    RefreshPreview();
}

void TFnewTab::showColours()
{
    // Checking either button can toggle RBimage, whose handler would rebuild the sample. The
    // callers refresh it themselves once the colours are shown.
    const QSignalBlocker block(RBimage);
    (Model.Colours.UseImage ? RBimage : RBcolor)->setChecked(true);
    PaintSwatch(SwatchA, Model.Colours.MainColour);
    PaintSwatch(SwatchB, Model.Colours.SecondColour);
}

void TFnewTab::RefreshPreview()
{
    // A signal that comes back here during a rebuild is ignored; otherwise the document could be
    // cleared again while its sample is half built.
    if (building_)
        return;
    building_ = true;
    Preview->SetMainPageNumber(-1); // the page goes before its document is cleared
    Model.BuildPreview(*preview_);
    Preview->SetMainPageNumber(0);
    building_ = false;
}

// ---- TFtabelle

TFtabelle::TFtabelle(TVekoggetto *table, std::optional<std::pair<int, int>> caretCell, QWidget *parent)
    : QDialog(parent)
{
    new TDialogHelpKey(this);
    KeepPlace(this, "Ftabelle", true);
    Ui::TFtabelle ui;
    ui.setupUi(this);
    // The form shows its first page while it is built, before its captions are set: that page measures again.
    plat::RefreshFormLayouts(ui.TableTab);
    setWindowTitle(QString::fromLatin1(TFtabelleModel::kCaption));
    Tabs = ui.Tabs;
    TableTab = ui.TableTab, CellTab = ui.CellTab;
    // The button ids serve as TBackgroundChoice::Kind values: the click handler casts an id to the
    // enum and showModel looks a button up by it. The order of the buttons here, and in CellKind,
    // has to follow the enum.
    TableKind = NumberedGroup(ui.TableBackground, {ui.TableTransparent, ui.TablePicture, ui.TableColour});
    BTableImage = ui.BTableImage, BTableColor = ui.BTableColor, TableSwatch = ui.TableSwatch;
    TableImage = ui.TableImage;
    EInternal = ui.EInternal, ESpacing = ui.ESpacing, EBorder = ui.EBorder, EXSize = ui.EXSize;
    CBborder = ui.CBborder, CBpercent = ui.CBpercent;
    CellKind = NumberedGroup(ui.CellBackground, {ui.CellTransparent, ui.CellPicture, ui.CellColour});
    BCellImage = ui.BCellImage, BCellColor = ui.BCellColor, CellSwatch = ui.CellSwatch;
    CellImage = ui.CellImage;
    CBapply = ui.CBapply, CBcolumnKind = ui.CBcolumnKind;
    EColumnSize = ui.EColumnSize;
    Html = ui.Html;
    BOk = ui.BOk, BCancel = ui.BCancel;
    TableImage->SetStretch(true);
    CellImage->SetStretch(true);
    EInternal->setMaximum(TFtabelleModel::kMaxInternalBorder);
    // The maximum is set first because a spin box cuts a value to its range: with Qt's default
    // maximum of 99, the 100 below would become 99.
    EXSize->setMaximum(TFtabelleModel::kMaxPixels);
    EXSize->setValue(100);
    for (const char *name : kApplyModeNames)
        CBapply->addItem(QString::fromLatin1(name));
    EColumnSize->setMaximum(TFtabelleModel::kMaxPixels);

    Html->JoinHost(table ? table->Set : nullptr, Model.PickReference);
    Html->Model().Confirm = true;
    Html->SetMask("*.tab_txt;");
    Html->SetCaption("You can insert HTML parameters. They will be inserted in <TABLE> tag, without any check.");
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);

    Loaded = Model.Load(table, caretCell);
    // Without a loaded table none of the editing signals is connected and only Cancel works.
    // RunTablePropertiesDialog tests Loaded and does not show the dialog at all.
    if (!Loaded) {
        BOk->setEnabled(false);
        return;
    }
    // The cell tab is hidden, not removed, so the tab numbers stay 0, 1 and 2 as the
    // currentChanged handler below expects.
    Tabs->setTabVisible(1, Model.CellTabOffered());
    if (TVekoggetto *t = Model.Table()) {
        Html->SetMainVekset(t->Set);
        Html->LoadFromStream(t->Secondary());
    }
    // The tag parameters live in the Html panel and not in the model, so the model gets this hook
    // to store them. They go to the table object's secondary stream, the same one they were loaded
    // from above, rewound to its start before the object takes it over.
    Model.Host.WriteTagAttributes = [this](TVekoggetto &t) {
        std::unique_ptr<plat::MemoryStream> stream;
        if (Html->SaveToStream(stream) > 0 && stream) {
            stream->setPosition(0);
            t.SetSecondary(std::move(stream));
        }
    };
    showModel();

    // The table tab and the cell tab have matching controls and share handlers; comparing the
    // sender with the cell tab's control tells which background is meant.
    auto tabOf = [](QObject *sender, QObject *cellSide) {
        return sender == cellSide ? TFtabelleModel::Tab::Cell : TFtabelleModel::Tab::Table;
    };
    // The group is captured by value, so each connection keeps its own; a reference to the loop
    // variable would dangle by the time of the click.
    for (QButtonGroup *group : {TableKind, CellKind})
        connect(group, &QButtonGroup::idClicked, this, [this, group, tabOf](int id) {
            if (busy_)
                return;
            Model.ChooseKind(tabOf(group, CellKind), static_cast<TBackgroundChoice::Kind>(id));
            showModel();
        });
    for (QPushButton *b : {BTableImage, BCellImage})
        connect(b, &QPushButton::clicked, this, [this, b, tabOf] {
            Model.ChoosePicture(tabOf(b, BCellImage));
            showModel();
        });
    for (QPushButton *b : {BTableColor, BCellColor})
        connect(b, &QPushButton::clicked, this, [this, b, tabOf] {
            const auto tab = tabOf(b, BCellColor);
            const std::uint32_t now =
                (tab == TFtabelleModel::Tab::Cell ? Model.CellBackground : Model.TableBackground).Colour;
            if (auto c = askColour("Background color", now)) {
                Model.ChooseColour(tab, *c);
                showModel();
            }
        });
    connect(CBborder, &QCheckBox::toggled, this, [this](bool on) {
        if (busy_)
            return;
        // Redrawn so that the check box and the width box both show what the model made of the
        // change.
        Model.SetBorderChecked(on);
        showModel();
    });
    connect(EBorder, &QSpinBox::valueChanged, this, [this](int v) {
        if (busy_)
            return;
        Model.SetBorderWidth(v);
        showModel();
    });
    connect(CBpercent, &QCheckBox::toggled, this, [this](bool on) {
        if (busy_)
            return;
        // The unit changes first, then the present size goes through SetXSize again, so that it is
        // treated as a size in the new unit.
        Model.Percent = on;
        Model.SetXSize(Model.XSize);
        showModel();
    });
    // No busy_ test is needed here: showModel fills the box from the model, and a value within the
    // box's range comes back unchanged.
    connect(EInternal, &QSpinBox::valueChanged, this, [this](int v) { Model.SetInternalBorder(v); });
    connect(ESpacing, &QSpinBox::valueChanged, this, [this](int v) { Model.SetSpacing(v); });
    // During showModel the lowered maximum may cut the old number before the new one is set. If
    // the box holds 600 and the model 80 percent, setMaximum(100) reports 100, which without this
    // test would overwrite the 80.
    connect(EXSize, &QSpinBox::valueChanged, this, [this](int v) {
        if (!busy_)
            Model.SetXSize(v);
    });
    connect(CBapply, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!busy_)
            Model.Apply = static_cast<TApplyMode>(i);
    });
    connect(CBcolumnKind, &QComboBox::currentIndexChanged, this, [this](int i) { Model.ColumnKind = i; });
    connect(EColumnSize, &QSpinBox::valueChanged, this, [this](int v) { Model.ColumnSize = v; });
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int i) {
        Model.Active = i == 1   ? TFtabelleModel::Tab::Cell
                       : i == 2 ? TFtabelleModel::Tab::Html
                                : TFtabelleModel::Tab::Table;
    });
    connect(BOk, &QPushButton::clicked, this, [this] {
        Model.Ok();
        accept();
    });
}

// The image views are child widgets and outlive Model, so they are emptied while the choices that
// supplied their pictures still exist.
TFtabelle::~TFtabelle()
{
    TableImage->SetPicture({});
    CellImage->SetPicture({});
}

// Copies the whole model into the widgets. The setters fire the same signals as user input, so
// busy_ is raised meanwhile and the handlers that would change the model or redraw again return at
// once. It is a counter, so a nested call does not lift the outer call's protection; a return
// added in between would leave the dialog deaf to those handlers.
void TFtabelle::showModel()
{
    ++busy_;
    TableKind->button(Model.TableBackground.What)->setChecked(true);
    CellKind->button(Model.CellBackground.What)->setChecked(true);
    PaintSwatch(TableSwatch, Model.TableBackground.Colour);
    PaintSwatch(CellSwatch, Model.CellBackground.Colour);
    TableImage->SetPicture(pictureOf(Model.TableBackground));
    CellImage->SetPicture(pictureOf(Model.CellBackground));
    EInternal->setValue(Model.InternalBorder);
    ESpacing->setValue(Model.Spacing);
    CBborder->setChecked(Model.BorderOn);
    EBorder->setValue(Model.BorderWidth);
    CBpercent->setChecked(Model.Percent);
    // The range must change before the value: going from percent to 600 pixels with the old
    // maximum still in force would cut the size to 100.
    EXSize->setMaximum(Model.Percent ? 100 : TFtabelleModel::kMaxPixels);
    EXSize->setValue(Model.XSize);
    CBapply->setCurrentIndex(static_cast<int>(Model.Apply));
    CBcolumnKind->setCurrentIndex(Model.ColumnKind);
    EColumnSize->setValue(Model.ColumnSize);
    --busy_;
}

// ---- TFaggInTab

TFaggInTab::TFaggInTab(QWidget *parent) : QDialog(parent)
{
    new TDialogHelpKey(this);
    KeepPlace(this, "FaggInTab", true);
    Ui::TFaggInTab ui;
    ui.setupUi(this);
    setWindowTitle(QString::fromLatin1(TFaggInTabModel::kCaption));
    // The ids are stored in the model as they are. The command in the registry reads Add 0 as
    // rows, so AddRows has to stay first.
    RGadd = NumberedGroup(ui.addBox, {ui.AddRows, ui.AddColumns});
    RGposition = NumberedGroup(ui.positionBox, {ui.Before, ui.After});
    ENumber = ui.ENumber;
    ENumber->setRange(TFaggInTabModel::kMinNumber, TFaggInTabModel::kMaxNumber);
    ENumber->setValue(1);
    BOk = ui.BOk, BCancel = ui.BCancel;
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(RGadd, &QButtonGroup::idClicked, this, [this](int id) { Model.Add = id; });
    connect(RGposition, &QButtonGroup::idClicked, this, [this](int id) { Model.Position = id; });
    connect(ENumber, &QSpinBox::valueChanged, this, [this](int v) { Model.SetNumber(v); });
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
}

// ---- entries

std::unique_ptr<TVekoggetto> RunNewTableDialog(TVekset &main, TPicturePick pick, QWidget *parent,
                                               const TRunModal &runModal)
{
    TFnewTab dialog(main, parent);
    // The constructor does not pick pictures, so it is enough to set this before the dialog runs.
    dialog.Model.PickPicture = std::move(pick);
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return nullptr;
    // The explicit move is required: Result is a member and a unique_ptr cannot be copied. It
    // leaves the dialog before the dialog is destroyed.
    return std::move(dialog.Model.Result);
}

namespace {

// Row and column of the caret's cell in this table; nothing when there is no cell or CellPosition
// does not find it in the table.
std::optional<std::pair<int, int>> caretCellOf(TMyyTable &table, QObject *caretCell)
{
    int row = 0, col = 0;
    if (caretCell && table.CellPosition(caretCell, row, col))
        return std::pair{row, col};
    return std::nullopt;
}

} // namespace

// True only after OK, which the registry takes as the sign to mark the document modified. The
// hooks hold the table by reference, so it has to live until the modal run is over.
bool RunTablePropertiesDialog(TMyyTable &table, QObject *caretCell, TPicturePick pick, QWidget *parent,
                              const TRunModal &runModal, wrapper::TReferencePick pickReference)
{
    TFtabelle dialog(table.TableObject, caretCellOf(table, caretCell), parent);
    if (!dialog.Loaded)
        return false;
    dialog.Model.PickPicture = std::move(pick);
    dialog.Model.PickReference = std::move(pickReference);
    // The hooks are assigned one by one. Replacing the whole Host would lose WriteTagAttributes,
    // which the dialog's constructor has already set.
    TTableHost &host = dialog.Model.Host;
    host.BeginModify = [&table] { BeginModify(table); };
    // A percentage is of the text box that holds the table, not of the dialog.
    host.AvailableWidth = [&table] {
        // The width of the last layout is used when it is positive; otherwise the parent widget's
        // width stands in, or the table's own when it has no parent.
        if (table.LastAvailableWidth > 0)
            return table.LastAvailableWidth;
        return table.parentWidget() ? table.parentWidget()->width() : table.width();
    };
    host.Arrange = [&table](int width) {
        // ArrangeCells works on the widget's Format, so that is read again from the object's
        // record first; otherwise the cells would be arranged by the settings from before the
        // change.
        table.Format = TVekTableFormat::FromRecord(table.TableObject->Record);
        table.ArrangeCells(width, true);
    };
    host.LoadCellBackgrounds = [&table] { table.LoadCellBackgrounds(); };
    host.RelayoutInBox = [&table] { table.RelayoutInBox(); };
    return RunModally(dialog, runModal) == QDialog::Accepted;
}

// Unlike the registered add dialog, this one inserts the rows or columns itself. It needs a caret
// cell to count the position from and returns false without one, as it does after Cancel;
// otherwise the result is that of the insertion.
bool RunAddRowsColumnsDialog(TMyyTable &table, QObject *caretCell, QWidget *parent, const TRunModal &runModal)
{
    const auto cell = caretCellOf(table, caretCell);
    if (!cell)
        return false;
    TFaggInTab dialog(parent);
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return false;
    const TInsertion at = dialog.Model.InsertionAt(cell->first, cell->second);
    return at.Rows ? InsertRows(table, at.Position, at.Count) : InsertCols(table, at.Position, at.Count);
}
