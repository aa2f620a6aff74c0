#include "writer/dialogs/choosers/ChoosersView.h"

#include "foundation/uFormPlaceKeeper.h"
#include "frames/uVekCornice.h"
#include "platform/Win1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// The form keeps its position (not its size) under the program's "forms" key.
void keepPosition(QDialog *dialog, const char *formName)
{
    (new TFormPlaceKeeper(*dialog, formName))->PositionOnly = true;
}

QHBoxLayout *buttonRow(QVBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel, const char *okText,
                       const char *cancelText, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(QString::fromLatin1(okText), parent);
    cancel = new QPushButton(QString::fromLatin1(cancelText), parent);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    return row;
}

QWidget *radioGroup(const char *title, std::initializer_list<const char *> items, QButtonGroup *&group, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(QString::fromLatin1(title), box));
    group = new QButtonGroup(box);
    int id = 0;
    for (const char *item : items) {
        auto *radio = new QRadioButton(QString::fromLatin1(item), box);
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return box;
}

} // namespace

TFlist::TFlist(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Choose:"));
    setMinimumSize(200, 250);
    keepPosition(this, "Flist");
    auto *layout = new QVBoxLayout(this);
    ListBox = new QListWidget(this);
    layout->addWidget(ListBox);
    buttonRow(layout, BOk, BCancel, "&Ok", "&Cancel", this);
    connect(BOk, &QPushButton::clicked, this, [this] {
        // The current row follows the focus even with nothing chosen: only a selected entry counts.
        const QList<QListWidgetItem *> selected = ListBox->selectedItems();
        Model.ItemIndex = selected.isEmpty() ? -1 : ListBox->row(selected.front());
        Model.Ok();
        accept();
    });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        Model.DoubleClick(ListBox->row(item));
        accept();
    });
}

void TFlist::Fill()
{
    ListBox->clear();
    for (const std::string &item : Model.Items)
        ListBox->addItem(plat::toQString(item));
    if (Model.ItemIndex >= 0 && Model.ItemIndex < ListBox->count())
        ListBox->setCurrentRow(Model.ItemIndex);
}

TFlistErr::TFlistErr(const std::vector<std::string> &errors, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Errors"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Error list:"), this));
    ListaErr = new QListWidget(this);
    for (const std::string &error : errors)
        ListaErr->addItem(plat::toQString(error));
    layout->addWidget(ListaErr);
    QPushButton *ok = nullptr, *cancel = nullptr;
    buttonRow(layout, ok, cancel, "&Ok", "&Cancel", this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TFScegliApriHtml::TFScegliApriHtml(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Open"));
    keepPosition(this, "FScegliApriHtml");
    auto *layout = new QVBoxLayout(this);
    RGkind =
        radioGroup("You want to:",
                   {"insert page in current hypertext (page import)", "open new hypertext with this page as first page",
                    "edit a page set (hypertext) with this page as home page"},
                   KindGroup, this);
    RGvek = radioGroup(
        "You want to:",
        {"edit this page in his own hypertext (native format)", "open a copy of the hypertext that contains the page",
         "open a new hypertext with the page copied as first page", "insert a copy of the page in current hypertext"},
        VekGroup, this);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    BCerca = new QPushButton(QStringLiteral("Search..."), this);
    layout->addWidget(RGkind);
    layout->addWidget(Label1);
    layout->addWidget(RGvek);
    layout->addWidget(BCerca, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(QStringLiteral("(Format losses, if any, may be corrected in the editor)"), this));
    buttonRow(layout, Button1, Button2, "&Ok", "&Cancel", this);
    connect(Button1, &QPushButton::clicked, this, [this] {
        Model.KindIndex = KindGroup->checkedId();
        Model.VekIndex = VekGroup->checkedId();
        if (Model.Ok())
            accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BCerca, &QPushButton::clicked, this, [this] {
        // The hypertext searched for by its name; the label keeps what it said.
        TFTrovaFile search(0, this);
        search.Model.ByType = false;
        search.Model.Name = std::filesystem::path(Model.SourceDocument).filename().string();
        if (RunModally(search, RunModal) == QDialog::Accepted && !search.Model.FoundFile.empty())
            Model.SourceDocument = search.Model.FoundFile;
    });
}

void TFScegliApriHtml::Prepare()
{
    const bool plain = Model.KindVisible();
    RGkind->setVisible(plain);
    RGvek->setVisible(!plain);
    Label1->setVisible(!plain);
    Label1->setText(plat::toQString(Model.Explanation()));
    BCerca->setVisible(Model.SearchVisible());
    QButtonGroup *group = plain ? KindGroup : VekGroup;
    (group->checkedButton() ? group->checkedButton() : group->button(0))->setFocus();
}

TFTrovaFile::TFTrovaFile(int fileKind, QWidget *parent) : QDialog(parent)
{
    Model.FileKind = fileKind;
    Model.Show();
    setWindowTitle(QStringLiteral("Search file"));
    setMinimumSize(400, 350);
    keepPosition(this, "FTrovaFile");
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    RByType = new QRadioButton(QStringLiteral("Search files of this type:"), this);
    RByName = new QRadioButton(QStringLiteral("Search the file:"), this);
    RByType->setChecked(true);
    CBtype = new QComboBox(this);
    const std::string filter = FileKindLayout(fileKind).filter;
    for (std::size_t start = 0, i = 0;; ++i) {
        const std::size_t bar = filter.find('|', start);
        if (i % 2 == 0)
            CBtype->addItem(QString::fromStdString(filter.substr(start, bar - start)));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    EName = new QLineEdit(this);
    CBplace = new QComboBox(this);
    for (const std::string &place : SearchPlaces())
        CBplace->addItem(QString::fromStdString(place));
    CBplace->setCurrentIndex(CBplace->count() - 1);
    Model.Folder = CBplace->currentText().toStdString();
    CBsub = new QCheckBox(QStringLiteral("Search in all subdirectories"), this);
    CBsub->setChecked(true);
    grid->addWidget(RByType, 0, 0);
    grid->addWidget(CBtype, 0, 1);
    grid->addWidget(RByName, 1, 0);
    grid->addWidget(EName, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Search in:"), this), 2, 0);
    grid->addWidget(CBplace, 2, 1);
    grid->addWidget(CBsub, 3, 1);
    layout->addLayout(grid);
    auto *found = new QHBoxLayout;
    Results = new QListWidget(this);
    found->addWidget(Results, 1);
    PreviewArea = new QStackedWidget(this);
    PreviewPage = new TInsiemeCornici(PreviewArea);
    PreviewPage->SetReadOnly(true);
    PreviewPage->SetLinkedVekset(&PreviewDocument);
    PreviewPicture = new QLabel(PreviewArea);
    PreviewPicture->setAlignment(Qt::AlignCenter);
    PreviewArea->addWidget(PreviewPage);
    PreviewArea->addWidget(PreviewPicture);
    PreviewArea->setMinimumSize(160, 120);
    found->addWidget(PreviewArea, 1);
    layout->addLayout(found, 1);
    auto *row = new QHBoxLayout;
    BSearch = new QPushButton(this);
    row->addWidget(BSearch);
    row->addStretch();
    layout->addLayout(row);
    buttonRow(layout, BOk, BClose, FileKindLayout(fileKind).okCaption, FileKindLayout(fileKind).cancelCaption, this);

    Model.Search.OnFound = [this](const std::vector<std::string> &batch) {
        for (const std::string &path : batch) {
            auto *item = new QListWidgetItem(QString::fromStdString(ResultText(path)), Results);
            item->setToolTip(QString::fromStdString(path));
        }
    };
    Model.Search.OnFinished = [this] { refresh(); };
    connect(BSearch, &QPushButton::clicked, this, [this] {
        Model.ByType = RByType->isChecked();
        Model.TypeIndex = CBtype->currentIndex();
        Model.Name = EName->text().toStdString();
        Model.Folder = CBplace->currentText().toStdString();
        Model.Recursive = CBsub->isChecked();
        if (!Model.Search.Running())
            Results->clear();
        Model.SearchClicked();
        refresh();
    });
    connect(Results, &QListWidget::currentRowChanged, this, [this](int row) {
        Model.Selected = row;
        refresh();
        preview();
    });
    connect(BOk, &QPushButton::clicked, this, [this] {
        if (Model.Ok())
            accept();
    });
    connect(BClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] { Model.Search.Stop(); });
    refresh();
}

TFTrovaFile::~TFTrovaFile()
{
    Model.Search.Stop();
    // The page view goes before the document it shows.
    PreviewPage->Clear();
    delete PreviewPage;
}

void TFTrovaFile::showEvent(QShowEvent *event)
{
    if (!shown_) {
        // What the caller preset: a named file instead of a type, and the recursion.
        shown_ = true;
        (Model.ByType ? RByType : RByName)->setChecked(true);
        EName->setText(QString::fromStdString(Model.Name));
        CBsub->setChecked(Model.Recursive);
    }
    QDialog::showEvent(event);
}

void TFTrovaFile::preview()
{
    PreviewPage->Clear();
    PreviewDocument.Clear();
    PreviewPicture->clear();
    if (!Model.OkEnabled())
        return;
    const std::string path = Model.Search.Results()[static_cast<std::size_t>(Model.Selected)];
    switch (PreviewOf(path)) {
    case TFilePreview::Document:
        PreviewArea->setCurrentWidget(PreviewPage);
        // What was waiting is painted before the load holds the window up.
        QCoreApplication::processEvents();
        if (PreviewDocument.LoadFromFile(path))
            PreviewPage->Navigator.ShowCoverPage();
        break;
    case TFilePreview::Picture: {
        PreviewArea->setCurrentWidget(PreviewPicture);
        const QImage image(QString::fromStdString(path));
        if (image.isNull())
            break;
        QPixmap picture = QPixmap::fromImage(image);
        if (picture.width() > PreviewArea->width() || picture.height() > PreviewArea->height())
            picture = picture.scaled(PreviewArea->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        PreviewPicture->setPixmap(picture);
        break;
    }
    case TFilePreview::None: break;
    }
}

void TFTrovaFile::refresh()
{
    BSearch->setText(QString::fromStdString(Model.SearchCaption()));
    BOk->setEnabled(Model.OkEnabled());
}
