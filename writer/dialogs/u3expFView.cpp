// The export dialog's window.
#include "u3expFView.h"

#include "platform/Prompter.h"
#include "platform/Services.h"
#include "platform/Win1252.h"
#include "u3printF.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Reads the string as UTF-8. The page rows go through plat::toQString instead.
QString q(const std::string &s)
{
    return QString::fromStdString(s);
}
} // namespace

// Builds the controls, connects them and fills them from the model. The handlers that change the
// model share one order: takeControls, the change, then showModel, so that the refill does not
// overwrite what the user has just typed or ticked.
TFexp::TFexp(TConvertHost host, QWidget *parent) : QDialog(parent), model_(std::move(host))
{
    setWindowTitle("Export");
    setMinimumSize(520, 300);
    // The widgets are made without a parent; the layouts and the tab widget adopt them, and so the
    // dialog deletes them in the end.
    FormatList = new QListWidget;
    for (const TExpFormat &f : model_.Formats)
        FormatList->addItem(q(f.Caption));
    FormatList->setMinimumWidth(200);
    FormatList->setMaximumWidth(230);
    FormatList->setWordWrap(true);

    Tabs = new QTabWidget;
    auto *pages = new QWidget;
    PageList = new QTreeWidget;
    PageList->setRootIsDecorated(false);
    PageList->setHeaderLabels({"Name", "Size", "Type", "File"});
    BAll = new QPushButton("All");
    BBrowse = new QPushButton("Browse...");
    auto *pageButtons = new QHBoxLayout;
    pageButtons->addWidget(BAll);
    pageButtons->addWidget(BBrowse);
    pageButtons->addStretch();
    auto *pagesLayout = new QVBoxLayout(pages);
    pagesLayout->addWidget(PageList);
    pagesLayout->addLayout(pageButtons);
    Tabs->addTab(pages, "Pages to export");

    auto *path = new QWidget;
    EFolder = new QLineEdit;
    EMainFile = new QLineEdit;
    LMainFile = new QLabel("Main file name:");
    auto *pathLayout = new QVBoxLayout(path);
    pathLayout->addWidget(new QLabel("Directory for exported files:"));
    pathLayout->addWidget(EFolder);
    pathLayout->addWidget(LMainFile);
    pathLayout->addWidget(EMainFile);
    pathLayout->addStretch();
    Tabs->addTab(path, "Path");

    auto *options = new QWidget;
    auto *help = new QGroupBox("Windows Help:");
    CTitKey = new QCheckBox("Set page titles as keywords");
    RDefaultHcp = new QRadioButton("Use the program registered for .HPJ in Windows");
    RPathHcp = new QRadioButton("Path of help compiler RTF->WinHelp:");
    EHcpPath = new QLineEdit;
    EHcpPath->setMaxLength(127);
    BHcpPath = new QPushButton("...");
    CImg = new QCheckBox("images in RTF");
    CRunHcp = new QCheckBox("Start help compiler at the end of export");
    auto *hcpRow = new QHBoxLayout;
    hcpRow->addWidget(EHcpPath);
    hcpRow->addWidget(BHcpPath);
    auto *helpLayout = new QVBoxLayout(help);
    helpLayout->addWidget(CTitKey);
    // Both radio buttons end up in the same group box, so Qt lets only one be set, and
    // takeControls needs to read only this one.
    helpLayout->addWidget(RDefaultHcp);
    helpLayout->addWidget(RPathHcp);
    helpLayout->addLayout(hcpRow);
    helpLayout->addWidget(CImg);
    helpLayout->addWidget(CRunHcp);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(help);
    optionsLayout->addStretch();
    Tabs->addTab(options, "Options");

    Status = new QLabel;
    BExport = new QPushButton("&Export");
    BCancel = new QPushButton("Cancel");
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Status, 1);
    bottom->addWidget(BExport);
    bottom->addWidget(BCancel);
    auto *middle = new QHBoxLayout;
    middle->addWidget(FormatList);
    middle->addWidget(Tabs, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(middle, 1);
    all->addLayout(bottom);

    // The export runs inside the button's click, with no return to the event loop, so repaint
    // paints the new status at once where a plain update would wait.
    model_.OnStatus = [this] {
        Status->setText(q(model_.Status));
        Status->repaint();
    };
    // showModel sets the current row too; without the showing_ test that would come back here and
    // start another round.
    connect(FormatList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_)
            return;
        // The edits were made under the old format, so they are taken before the model switches to
        // the new one.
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
        // The page picker is optional; when none is installed the button does nothing.
        auto &picker = plat::services().Part<PagePickerPart>();
        if (!picker.Pick)
            return;
        // An empty answer leaves the ticks and the other controls as they are.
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
        // Only the first file chosen is used, and an empty answer keeps the path already in the
        // field. The model gets the new path at the next takeControls.
        if (!chosen.empty())
            EHcpPath->setText(q(chosen.front()));
    });
    connect(BExport, &QPushButton::clicked, this, &TFexp::exportClick);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it writes to nearly all the controls made above.
    showModel();
    Tabs->setCurrentIndex(0);
}

// Copies the controls back however the dialog ended, Cancel included. The child widgets still
// exist here: the QWidget base deletes them after this body and after model_ has gone.
TFexp::~TFexp()
{
    takeControls();
}

// The other controls are taken first, since the refill would otherwise put the model's older
// values over them.
void TFexp::SetTargetFile(const std::string &fileName)
{
    takeControls();
    model_.SetTargetFile(fileName);
    showModel();
}

void TFexp::showModel()
{
    // Keeps the row change below from being handled as a choice by the user.
    showing_ = true;
    FormatList->setCurrentRow(model_.Current);
    const TExpFormat &f = model_.Format();
    LMainFile->setVisible(f.ShowsFileList);
    EMainFile->setVisible(f.ShowsFileList);
    // Filled even while the field is hidden, because takeControls reads it back for any format.
    EMainFile->setText(q(model_.MainFileName));
    EFolder->setText(q(model_.Options.Folder));
    BAll->setText(q(model_.AllCaption));
    // The rows are rebuilt in the order of the model's list, so row i matches Checked[i];
    // takeControls relies on that when it reads the ticks back.
    PageList->clear();
    const auto &rows = model_.List.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QStringList columns{plat::toQString(rows[i].Caption)};
        // The caption takes the first of the four columns, which leaves room for three sub-items;
        // a row with fewer leaves its last columns blank.
        for (std::size_t c = 0; c < 3 && c < rows[i].SubItems.size(); ++c)
            columns << plat::toQString(rows[i].SubItems[c]);
        auto *item = new QTreeWidgetItem(columns);
        // Needs an entry in Checked for each row of the list.
        item->setCheckState(0, model_.Checked[i] ? Qt::Checked : Qt::Unchecked);
        PageList->addTopLevelItem(item);
    }
    CTitKey->setChecked(model_.Options.TitlesAsKeywords);
    CImg->setChecked(model_.Options.ImagesInRtf);
    CRunHcp->setChecked(model_.Options.RunHcp);
    RDefaultHcp->setChecked(model_.Options.DefaultHcp);
    RPathHcp->setChecked(!model_.Options.DefaultHcp);
    EHcpPath->setText(q(model_.HcpPath));
    showing_ = false;
}

void TFexp::takeControls()
{
    // Stops at the shorter of the two lists, so a model list that has changed since the last
    // showModel is not read past its end.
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
    // Edits are not passed on as they are typed, so the model must be brought up to date before it
    // exports.
    takeControls();
    model_.Export();
    accept(); // the written files are the result, whatever the export reported
}

// QDialog answers Enter by clicking its default button. That is kept only while Export or Cancel
// has the focus; other keys, Escape among them, go to QDialog as usual.
void TFexp::keyPressEvent(QKeyEvent *event)
{
    // Enter in a field never closes the dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != BExport &&
        focusWidget() != BCancel) {
        // Marks the key as handled, so Qt does not offer it to a parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
