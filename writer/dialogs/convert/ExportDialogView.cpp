// The export dialog's window.
#include "writer/dialogs/convert/ExportDialogView.h"

#include "document/uVekset.h"

#include "foundation/uFormPlaceKeeper.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "writer/dialogs/convert/ConvertPathPanel.h"
#include "writer/dialogs/print/PrintDialogModel.h"

#include "ui_ExportDialogView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

namespace {
constexpr const char *FormName = "TFexp";

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}
} // namespace

// Each handler that changes the model works in the same order: takeControls() brings the edits
// into model_, the model does its work, and showModel() redraws from it. Skipping the first step
// would let the redraw wipe what the user has just typed or ticked.
TFexp::TFexp(TConvertHost host, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TFexp>()), model_(std::move(host))
{
    ui_->setupUi(this);
    new TFormPlaceKeeper(*this, FormName);
    FormatList = ui_->FormatList;
    Tabs = ui_->Tabs;
    PageList = ui_->PageList;
    PageIcons = ui_->PageIcons;
    pageViews_ = ui_->pageViews;
    BAll = ui_->BAll, BBrowse = ui_->BBrowse, BExport = ui_->BExport, BCancel = ui_->BCancel;
    BHcpPath = ui_->BHcpPath, BHtml = ui_->BHtml;
    BBigIcons = ui_->BBigIcons, BSmallIcons = ui_->BSmallIcons, BReport = ui_->BReport;
    Path = ui_->Path;
    Path->SetCaptions("Directory for exported files:", "Refresh");
    EFolder = Path->EFolder;
    EMainFile = ui_->EMainFile, EHcpPath = ui_->EHcpPath;
    LMainFile = ui_->LMainFile, Status = ui_->Status;
    CTitKey = ui_->CTitKey, CImg = ui_->CImg, CRunHcp = ui_->CRunHcp;
    RDefaultHcp = ui_->RDefaultHcp, RPathHcp = ui_->RPathHcp;
    // Items go in the order of Formats, so a row number is also the index that SelectFormat() and
    // Current use. Sorting this widget would break that link.
    for (const TExpFormat &f : model_.Formats)
        FormatList->addItem(q(f.Caption));
    // The view buttons' ids are the views' numbers.
    auto *views = new QButtonGroup(this);
    views->addButton(BBigIcons, 0);
    views->addButton(BSmallIcons, 1);
    views->addButton(BReport, 2);
    connect(views, &QButtonGroup::idClicked, this, [this](int id) { SetPageView(id); });

    model_.OnStatus = [this] {
        Status->setText(q(model_.Status));
        Status->repaint();
    };
    // showModel() itself moves the current row, which emits this signal. showing_ stops the
    // handler then, because takeControls() would read controls that are still half filled.
    connect(FormatList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_)
            return;
        // Taken before the switch, since SelectFormat() saves the options under the format that is
        // being left.
        takeControls();
        model_.SelectFormat(row);
        showModel();
    });
    connect(BAll, &QPushButton::clicked, this, [this] {
        takeControls();
        model_.AllClick();
        showModel();
    });
    connect(BBrowse, &QPushButton::clicked, this, [this] {
        auto &picker = plat::services().Get<PagePickerService>();
        if (!picker.Pick)
            return;
        // Without a result the ticks stay as they are. With one, the hand-made ticks are taken
        // first, because showModel() rebuilds the rows from model_.Checked.
        if (const auto ids = picker.Pick(this)) {
            takeControls();
            model_.CheckPages(*ids);
            showModel();
        }
    });
    connect(BHcpPath, &QPushButton::clicked, this, [this] {
        plat::FileRequest r;
        r.title = "Path of help compiler";
        r.filter = "Executable files (*.exe,*.com)|*.EXE;*.COM|All files (*.*)|*";
        const auto chosen = plat::prompter().files(r);
        if (!chosen.empty())
            EHcpPath->setText(q(chosen.front()));
    });
    connect(BHtml, &QPushButton::clicked, this, [this] {
        if (ShowHtmlOptions)
            ShowHtmlOptions();
    });
    connect(BExport, &QPushButton::clicked, this, &TFexp::exportClick);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // ShowHtmlOptions is still unset here, so BHtml stays hidden until a later showModel() finds
    // it set.
    showModel();
    Tabs->setCurrentIndex(0);
}

// The controls still exist in this body, and model_ is destroyed after it. The last edits
// therefore reach the options that the model's destructor keeps, after a cancel too.
TFexp::~TFexp()
{
    takeControls();
}

void TFexp::SetTargetFile(const std::string &fileName)
{
    takeControls();
    model_.SetTargetFile(fileName);
    showModel();
}

void TFexp::showModel()
{
    showing_ = true;
    FormatList->setCurrentRow(model_.Current);
    const TExpFormat &f = model_.Format();
    LMainFile->setVisible(f.ShowsFileList);
    EMainFile->setVisible(f.ShowsFileList);
    EMainFile->setText(q(model_.MainFileName));
    Path->ShowTree(!f.ShowsFileList);
    // The panel is moved when the folder really differs, so a redraw after a click on "All" does
    // not disturb it.
    if (Path->Folder() != model_.Options.Folder)
        Path->SetFolder(model_.Options.Folder);
    BHtml->setVisible(f.Code <= 1 && ShowHtmlOptions);
    BAll->setText(q(model_.AllCaption));
    PageList->clear();
    const auto &rows = model_.List.Rows();
    // Item i stands for row i of List and for Checked[i]; takeControls() reads the ticks back by
    // that index. A row with fewer than three sub-items leaves its last columns blank.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QStringList columns{CodecOf(model_.List.LinkedDocument()).Decode(rows[i].Caption)}; // a page's title
        for (std::size_t c = 0; c < 3 && c < rows[i].SubItems.size(); ++c)
            columns << QString::fromStdString(rows[i].SubItems[c]); // sizes, kinds and file names as on disk
        auto *item = new QTreeWidgetItem(columns);
        item->setCheckState(0, model_.Checked[i] ? Qt::Checked : Qt::Unchecked);
        PageList->addTopLevelItem(item);
    }
    // The icon view holds a copy of these rows. If it kept the old copy, the next takeControls()
    // would write outdated ticks over the new ones.
    if (pageViews_->currentWidget() == PageIcons)
        reportToIcons();
    CTitKey->setChecked(model_.Options.TitlesAsKeywords);
    CImg->setChecked(model_.Options.ImagesInRtf);
    CRunHcp->setChecked(model_.Options.RunHcp);
    RDefaultHcp->setChecked(model_.Options.DefaultHcp);
    RPathHcp->setChecked(!model_.Options.DefaultHcp);
    EHcpPath->setText(q(model_.HcpPath));
    showing_ = false;
}

// The reverse of showModel(). The report view is the one read for ticks, so the icon view's ticks
// are copied into it first. The loop ends at the shorter of the two lists.
void TFexp::takeControls()
{
    if (pageViews_->currentWidget() == PageIcons)
        iconsToReport();
    for (int i = 0; i < PageList->topLevelItemCount() && i < static_cast<int>(model_.Checked.size()); ++i)
        model_.Checked[static_cast<std::size_t>(i)] = PageList->topLevelItem(i)->checkState(0) == Qt::Checked;
    model_.MainFileName = EMainFile->text().toStdString();
    model_.Options.Folder = EFolder->text().toStdString();
    model_.Options.TitlesAsKeywords = CTitKey->isChecked();
    model_.Options.ImagesInRtf = CImg->isChecked();
    model_.Options.RunHcp = CRunHcp->isChecked();
    model_.Options.DefaultHcp = RDefaultHcp->isChecked();
    model_.HcpPath = EHcpPath->text().toStdString();
}

void TFexp::exportClick()
{
    takeControls();
    model_.Export();
    accept(); // the written files are the result, whatever the export reported
}

// PageList holds the ticks between views and PageIcons is a working copy, so ticks are copied back
// when the icon view is left and copied out when it is entered.
void TFexp::SetPageView(int view)
{
    if (view == 2) {
        if (pageViews_->currentWidget() == PageIcons)
            iconsToReport();
        pageViews_->setCurrentWidget(PageList);
    } else {
        PageIcons->setViewMode(view == 0 ? QListView::IconMode : QListView::ListMode);
        PageIcons->setIconSize(view == 0 ? QSize(32, 32) : QSize(16, 16));
        // Going from big to small icons stays on the same widget, but reportToIcons() clears it.
        // Without this copy, ticks made in the icon view would be lost.
        if (pageViews_->currentWidget() == PageIcons)
            iconsToReport();
        reportToIcons();
        pageViews_->setCurrentWidget(PageIcons);
    }
    (view == 0 ? BBigIcons : view == 1 ? BSmallIcons : BReport)->setChecked(true);
}

void TFexp::reportToIcons()
{
    PageIcons->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (int i = 0; i < PageList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = PageList->topLevelItem(i);
        // Just the title column is copied. The order is the same as in PageList, which lets
        // iconsToReport() pair the items by index.
        auto *item = new QListWidgetItem(icon, row->text(0));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(row->checkState(0));
        PageIcons->addItem(item);
    }
}

void TFexp::iconsToReport()
{
    for (int i = 0; i < PageIcons->count() && i < PageList->topLevelItemCount(); ++i)
        PageList->topLevelItem(i)->setCheckState(0, PageIcons->item(i)->checkState());
}

void TFexp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (placed_)
        return;
    // Set at the first show, so hiding and showing the dialog again keeps the tab and folder the
    // user left.
    placed_ = true;
    // The pages first, and the tree or list moved to the folder (one still missing is made by the export).
    Tabs->setCurrentIndex(0);
    // The default goes into the field and not into the model; the next takeControls() carries it
    // over. It has to be there before GoToTypedFolder() runs.
    if (Path->Folder().empty())
        EFolder->setText(q(DefaultExchangeFolder()));
    Path->GoToTypedFolder();
}

void TFexp::keyPressEvent(QKeyEvent *event)
{
    // F1 without modifiers ends here even when no help is set, so it does not reach QDialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (ShowDialogHelp)
            ShowDialogHelp();
        return;
    }
    // Enter in a field never closes the dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != BExport &&
        focusWidget() != BCancel) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
