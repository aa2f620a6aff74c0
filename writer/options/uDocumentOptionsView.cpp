#include "writer/options/uDocumentOptionsView.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/Win1252.h"

#include <QCheckBox>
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

    // Page settings, background: the choices of pages come through the link dialog of the main window.
    auto *pagesTab = new QWidget;
    auto *pagesForm = new QFormLayout(pagesTab);
    headerLabel_ = new QLabel;
    footerLabel_ = new QLabel;
    pagesForm->addRow("Use this page as global header:", headerLabel_);
    pagesForm->addRow("Use this page as global footer:", footerLabel_);
    tabs_->addTab(pagesTab, "Page settings, background");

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
    auto pageName = [&document](std::int32_t n) {
        TVekoggetto *p = n >= 0 ? document.GetObject(testoHtml, n) : nullptr;
        return p && !p->IsFree() ? qs(p->DisplayName()) : QString();
    };
    headerLabel_->setText(pageName(model_.headerPage));
    footerLabel_->setText(pageName(model_.footerPage));
    if (asPassword)
        tabs_->setCurrentIndex(passwordIndex);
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
