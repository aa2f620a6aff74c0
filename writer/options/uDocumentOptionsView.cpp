#include "writer/options/uDocumentOptionsView.h"

#include "document/uVekogge.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "foundation/ColorIdents.h"
#include "foundation/uFormPlaceKeeper.h"
#include "platform/Win1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace writeroptions {

namespace {
QString qs(const std::string &engineText)
{
    return QString::fromStdString(plat::cp1252ToUtf8(engineText));
}
std::string es(const QString &text)
{
    return plat::utf8ToCp1252(text.toStdString());
}
} // namespace

TFopzHyp::TFopzHyp(TVekset &document, DocumentOptionsHost host, bool asPassword, QWidget *parent)
    : QDialog(parent), model_(document, std::move(host))
{
    setObjectName("FopzHyp");
    new TFormPlaceKeeper(*this, "FopzHyp");
    setWindowTitle("Hypertext options");
    auto *root = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    root->addWidget(tabs_);

    // Information.
    auto *information = new QWidget;
    auto *form = new QFormLayout(information);
    auto line = [&](const char *caption, int maxLength) {
        auto *e = new QLineEdit;
        e->setMaxLength(maxLength);
        form->addRow(caption, e);
        return e;
    };
    title_ = line("Title:", 79);
    authors_ = line("Authors:", 79);
    company_ = line("Company:", 79);
    copyright_ = line("Copyright:", 79);
    info_ = new QPlainTextEdit;
    info_->setMaximumHeight(90);
    form->addRow("Other info:", info_);
    prefix_ = line("Export prefix:", 16);
    charset_ = line("Charset:", 80);
    lang_ = new QComboBox;
    form->addRow("Language:", lang_);
    auto *readOnlyRow = new QHBoxLayout;
    readOnly_ = new QCheckBox("read only. Pass:");
    password_ = new QLineEdit;
    password_->setMaxLength(16);
    password_->setEchoMode(QLineEdit::Password);
    readOnlyRow->addWidget(readOnly_);
    readOnlyRow->addWidget(password_);
    form->addRow(readOnlyRow);
    auto *switches = new QHBoxLayout;
    copy_ = new QCheckBox("disable clipboard copy");
    print_ = new QCheckBox("disable print");
    toc_ = new QCheckBox("show TOC");
    full_ = new QCheckBox("force full screen");
    allScreen_ = new QCheckBox("Open in full screen");
    image00_ = new QCheckBox("images in table cells to 0,0");
    for (QCheckBox *cb : {copy_, print_, toc_, full_, allScreen_})
        switches->addWidget(cb);
    form->addRow(switches);
    form->addRow(image00_);
    tabs_->addTab(information, "Information");

    // Page settings, background: the pages are chosen through the link dialog of the main window.
    auto *pagesTab = new QWidget;
    auto *pagesForm = new QFormLayout(pagesTab);
    auto pageRow = [&](const char *caption, TDocumentOptions::PageChoice which, bool withNone) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel;
        label->setMinimumWidth(180);
        label->setFrameShape(QFrame::StyledPanel);
        auto *browse = new QPushButton("browse...");
        row->addWidget(label, 1);
        row->addWidget(browse);
        connect(browse, &QPushButton::clicked, this, [this, which] {
            if (model_.BrowsePage(which))
                showPageLabels();
        });
        if (withNone) {
            auto *none = new QPushButton("None");
            row->addWidget(none);
            connect(none, &QPushButton::clicked, this, [this, which] {
                model_.PageOf(which) = -1;
                showPageLabels();
            });
        }
        pagesForm->addRow(caption, row);
        pageLabels_[static_cast<int>(which)] = label;
    };
    using PC = TDocumentOptions::PageChoice;
    pageRow("Cover page:", PC::Cover, false);
    pageRow("Summary page:", PC::Contents, false);
    pageRow("Use this page as global header:", PC::Header, true);
    pageRow("Use this page as global footer:", PC::Footer, true);
    auto *colourRow = new QHBoxLayout;
    colourShape_ = new QLabel;
    colourShape2_ = new QLabel;
    for (QLabel *shape : {colourShape_, colourShape2_}) {
        shape->setFixedSize(40, 20);
        shape->setAutoFillBackground(true);
        colourRow->addWidget(shape);
    }
    auto *colourButton = new QPushButton("...");
    colourRow->addWidget(colourButton);
    colourRow->addStretch();
    pagesForm->addRow("use color:", colourRow);
    useImage_ = new QCheckBox("use image");
    auto *pictureButton = new QPushButton("...");
    auto *imageRow = new QHBoxLayout;
    imageRow->addWidget(useImage_);
    imageRow->addWidget(pictureButton);
    imageRow->addStretch();
    pagesForm->addRow(imageRow);
    picture_ = new QLabel;
    picture_->setObjectName("DisplaySf");
    picture_->setFixedSize(160, 100);
    picture_->setFrameShape(QFrame::StyledPanel);
    picture_->setAlignment(Qt::AlignCenter);
    pagesForm->addRow(picture_);
    auto *allPages = new QPushButton("This background for all hypertext");
    pagesForm->addRow(allPages);
    // The HTML colours are carried through unchanged and not offered.
    auto *htmlColours = new QLabel("HTML colors:");
    htmlColours->setVisible(false);
    pagesForm->addRow(htmlColours);
    tabs_->addTab(pagesTab, "Page settings, background");
    connect(colourButton, &QPushButton::clicked, this, [this] {
        if (model_.BrowseColour())
            showBackground();
    });
    connect(pictureButton, &QPushButton::clicked, this, [this] {
        if (model_.BrowsePicture())
            showBackground();
    });
    connect(useImage_, &QCheckBox::toggled, this, [this](bool on) {
        model_.useImage = on;
        picture_->setVisible(on);
    });
    connect(allPages, &QPushButton::clicked, this, [this] { model_.ApplyBackgroundToAll(); });

    // Password.
    auto *passwordTab = new QWidget;
    auto *passwordLayout = new QHBoxLayout(passwordTab);
    auto *leftSide = new QVBoxLayout;
    passwords_ = new QListWidget;
    passwords_->setToolTip("Select a password to set/see which pages are protected with this password");
    leftSide->addWidget(new QLabel("Global password:"));
    leftSide->addWidget(passwords_);
    addPassword_ = new QPushButton("Add password");
    addPassword_->setToolTip("Add a new global pass");
    auto *deletePassword = new QPushButton("Delete selected");
    auto *withoutPass = new QPushButton("See pages without pass");
    for (QPushButton *b : {addPassword_, deletePassword, withoutPass})
        leftSide->addWidget(b);
    passwordLayout->addLayout(leftSide);
    auto *rightSide = new QVBoxLayout;
    pagesLabel_ = new QLabel;
    pagesLabel_->setWordWrap(true);
    pages_ = new QListWidget;
    applyAll_ = new QPushButton;
    rightSide->addWidget(pagesLabel_);
    rightSide->addWidget(pages_);
    rightSide->addWidget(applyAll_);
    passwordLayout->addLayout(rightSide, 1);
    const int passwordIndex = tabs_->addTab(passwordTab, "Password");
    // The tabs of features this writer does not have are there, and hidden.
    for (const char *hidden : {"Internet", "DB globali", "Parameters - DB and Query", "Cart"})
        tabs_->setTabVisible(tabs_->addTab(new QWidget, hidden), false);

    connect(tabs_, &QTabWidget::currentChanged, this, [this, passwordIndex](int index) {
        if (index == passwordIndex)
            showPasswordTab();
    });
    connect(passwords_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_)
            return;
        copyTicks();
        model_.SelectPassword(row >= 0 && row < static_cast<int>(model_.rows.size()) ? model_.rows[row].number : 0);
        fillPasswordLists();
    });
    connect(passwords_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = passwords_->row(item);
        if (filling_ || row < 0 || row >= static_cast<int>(model_.rows.size()))
            return;
        model_.RenamePassword(model_.rows[row].number, es(item->text()));
        fillPasswordLists();
    });
    connect(addPassword_, &QPushButton::clicked, this, [this] {
        copyTicks();
        const int row = model_.AddPassword();
        if (row < 0)
            return;
        fillPasswordLists();
        passwords_->setCurrentRow(row);
        passwords_->editItem(passwords_->item(row));
    });
    connect(deletePassword, &QPushButton::clicked, this, [this] {
        copyTicks();
        model_.DeletePassword();
        fillPasswordLists();
    });
    connect(withoutPass, &QPushButton::clicked, this, [this] {
        copyTicks();
        model_.SelectPassword(0);
        fillPasswordLists();
    });
    connect(pages_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int row = model_.PreviewPage(static_cast<std::size_t>(pages_->row(item)));
        if (row >= 0)
            pages_->setCurrentRow(row);
    });
    connect(applyAll_, &QPushButton::clicked, this, [this] {
        copyTicks();
        model_.ApplyToAll();
        fillPasswordLists();
    });

    auto *buttons = new QDialogButtonBox;
    auto *ok = buttons->addButton("&Ok", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    root->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFopzHyp::BOkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    model_.Load();
    title_->setText(qs(model_.title));
    authors_->setText(qs(model_.authors));
    company_->setText(qs(model_.company));
    copyright_->setText(qs(model_.copyright));
    info_->setPlainText(qs(model_.info));
    prefix_->setText(qs(model_.prefix));
    charset_->setText(qs(model_.charset));
    for (const TSpellerLanguageEntry &l : model_.languages) {
        lang_->addItem(qs(l.name), l.lcid);
        if (l.lcid == model_.language)
            lang_->setCurrentIndex(lang_->count() - 1);
    }
    readOnly_->setChecked(model_.readOnly);
    password_->setText(qs(model_.password));
    copy_->setChecked(model_.copyDisabled);
    print_->setChecked(model_.printDisabled);
    toc_->setChecked(model_.showToc);
    full_->setChecked(model_.fullScreenOnly);
    allScreen_->setChecked(model_.openFullScreen);
    image00_->setChecked(model_.cellPicturesAtOrigin);
    for (QCheckBox *cb : {copy_, print_, full_})
        cb->setEnabled(model_.permissionsEnabled);
    showPageLabels();
    useImage_->setChecked(model_.useImage);
    picture_->setVisible(model_.useImage);
    showBackground();
    if (asPassword)
        tabs_->setCurrentIndex(passwordIndex);
}

void TFopzHyp::showPageLabels()
{
    for (int i = 0; i < 4; ++i)
        pageLabels_[i]->setText(qs(model_.PageName(model_.PageOf(static_cast<TDocumentOptions::PageChoice>(i)))));
}

void TFopzHyp::showBackground()
{
    const QColor colour = ToQColor(static_cast<TColor>(model_.pageColor));
    for (QLabel *shape : {colourShape_, colourShape2_}) {
        QPalette palette = shape->palette();
        palette.setColor(QPalette::Window, colour);
        shape->setPalette(palette);
    }
    QImage image;
    if (TVekoggetto *p = model_.BackgroundPicture()) {
        try {
            if (const auto picture = p->Picture())
                image = picture->Image();
        } catch (const std::exception &) {
            // A picture that cannot be read shows nothing.
        }
    }
    picture_->setPixmap(image.isNull()
                            ? QPixmap()
                            : QPixmap::fromImage(image.scaled(picture_->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation)));
    useImage_->setChecked(model_.useImage);
}

void TFopzHyp::showPasswordTab()
{
    model_.VisitPasswordTab();
    fillPasswordLists();
}

void TFopzHyp::copyTicks()
{
    for (int i = 0; i < pages_->count() && i < static_cast<int>(model_.pages.size()); ++i)
        model_.Tick(static_cast<std::size_t>(i), pages_->item(i)->checkState() == Qt::Checked);
}

void TFopzHyp::fillPasswordLists()
{
    filling_ = true;
    passwords_->clear();
    int current = -1;
    for (std::size_t i = 0; i < model_.rows.size(); ++i) {
        const TPasswordRow &r = model_.rows[i];
        auto *item = new QListWidgetItem(qs(r.caption), passwords_);
        item->setToolTip("#" + QString::number(r.number));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (r.number == model_.selected)
            current = static_cast<int>(i);
    }
    passwords_->setCurrentRow(current);
    pages_->clear();
    for (const TPasswordPage &p : model_.pages) {
        auto *item = new QListWidgetItem(qs(p.page->DisplayName()), pages_);
        item->setCheckState(p.ticked ? Qt::Checked : Qt::Unchecked);
        // A page that could not be decoded cannot change its protection.
        if (!p.tickable)
            item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
    }
    applyAll_->setText(qs(model_.ApplyAllCaption()));
    pagesLabel_->setText(qs(model_.PagesLabel()));
    addPassword_->setEnabled(model_.CanAddPassword());
    filling_ = false;
}

void TFopzHyp::BOkClick()
{
    copyTicks();
    model_.title = es(title_->text());
    model_.authors = es(authors_->text());
    model_.company = es(company_->text());
    model_.copyright = es(copyright_->text());
    model_.info = es(info_->toPlainText());
    model_.prefix = es(prefix_->text());
    model_.charset = es(charset_->text());
    if (lang_->currentIndex() >= 0)
        model_.language = lang_->currentData().toInt();
    model_.readOnly = readOnly_->isChecked();
    model_.password = es(password_->text());
    model_.copyDisabled = copy_->isChecked();
    model_.printDisabled = print_->isChecked();
    model_.showToc = toc_->isChecked();
    model_.fullScreenOnly = full_->isChecked();
    model_.openFullScreen = allScreen_->isChecked();
    model_.cellPicturesAtOrigin = image00_->isChecked();
    done(model_.Ok());
}

} // namespace writeroptions
