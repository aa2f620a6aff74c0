/*
 * Shows the document options in a tabbed dialog and hands the user's edits to the model, which
 * does the writing. The constructor connects the widgets and then calls showModel, which loads the
 * model and fills the fields. Texts and option boxes are read back in BOkClick, while page
 * choices, the background and passwords reach the model as they are made. On the password tab the
 * boxes on screen hold the latest ticks, so copyTicks has to run before the model changes its
 * selection or rows, and the lists are then filled again from the model. While filling_ is set,
 * the password list's handlers ignore changes made by the code.
 */
#include "writer/options/uDocumentOptionsView.h"

#include "document/uVekogge.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "foundation/ColorIdents.h"
#include "foundation/uFormPlaceKeeper.h"
#include "foundation/uMsgDir.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "ui_uDocumentOptionsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace writeroptions {

namespace {
// The model's strings are code page bytes, read here as Windows-1252, while widgets need Unicode.
QString qs(const std::string &engineText)
{
    return QString::fromStdString(plat::cp1252ToUtf8(engineText));
}
// A letter that Windows-1252 lacks turns into "?". Text where that would matter has to be tested
// first, as BOkClick does with the edit password.
std::string es(const QString &text)
{
    return plat::utf8ToCp1252(text.toStdString(), '?');
}
// Showing a page again gives the page host the focus, behind the dialog still open: the dialog comes forward again.
DocumentOptionsHost raising(DocumentOptionsHost host, QDialog *dialog)
{
    // Holds a bare pointer to the dialog. The hook is kept in the dialog's own model, so it does
    // not outlive it.
    host.bringToFront = [dialog] {
        dialog->raise();
        dialog->activateWindow();
    };
    return host;
}
} // namespace

TFopzHyp::TFopzHyp(TVekset &document, DocumentOptionsHost host, bool asPassword, QWidget *parent)
    : QDialog(parent), model_(document, raising(std::move(host), this))
{
    setObjectName("FopzHyp");
    new TFormPlaceKeeper(*this, "FopzHyp");
    // This object lasts only for the constructor, so the widgets needed later are copied to
    // members; the widgets themselves belong to the dialog.
    Ui::FopzHyp ui;
    ui.setupUi(this);
    tabs_ = ui.tabs;
    title_ = ui.title;
    authors_ = ui.authors;
    company_ = ui.company;
    copyright_ = ui.copyright;
    info_ = ui.info;
    prefix_ = ui.prefix;
    charset_ = ui.charset;
    lang_ = ui.lang;
    readOnly_ = ui.readOnly;
    password_ = ui.password;
    copy_ = ui.copy;
    print_ = ui.print;
    toc_ = ui.toc;
    full_ = ui.full;
    allScreen_ = ui.allScreen;
    image00_ = ui.image00;
    // Comes after charset_ is set, because the code page given to the watchers is read from that
    // field.
    watchKeptFields();

    // Page settings, background: the pages are chosen through the link dialog of the main window.
    using PC = TDocumentOptions::PageChoice;
    // A null last entry means no "none" button: cover and contents can be changed but not cleared
    // here.
    const struct {
        PC which;
        QLabel *label;
        QPushButton *browse, *none;
    } pageRows[] = {{PC::Cover, ui.coverPage, ui.coverBrowse, nullptr},
                    {PC::Contents, ui.contentsPage, ui.contentsBrowse, nullptr},
                    {PC::Header, ui.headerPage, ui.headerBrowse, ui.headerNone},
                    {PC::Footer, ui.footerPage, ui.footerBrowse, ui.footerNone}};
    for (const auto &row : pageRows) {
        // Copied so that the handlers below capture the value; the table is gone by the time a
        // button is clicked.
        const PC which = row.which;
        // The enum value is the index, and showPageLabels relies on the same order.
        pageLabels_[static_cast<int>(which)] = row.label;
        connect(row.browse, &QPushButton::clicked, this, [this, which] {
            if (model_.BrowsePage(which))
                showPageLabels();
        });
        if (row.none)
            connect(row.none, &QPushButton::clicked, this, [this, which] {
                // Assigned directly, without ChooseHeader or ChooseFooter: clearing a choice
                // stamps no pages.
                model_.PageOf(which) = -1;
                showPageLabels();
            });
    }
    colourShape_ = ui.colourShape;
    colourShape2_ = ui.colourShape2;
    useImage_ = ui.useImage;
    picture_ = ui.DisplaySf;
    QPushButton *colourButton = ui.colourButton, *pictureButton = ui.pictureButton, *allPages = ui.allPages;
    connect(colourButton, &QPushButton::clicked, this, [this] {
        if (model_.BrowseColour())
            showBackground();
    });
    connect(pictureButton, &QPushButton::clicked, this, [this] {
        if (model_.BrowsePicture())
            showBackground();
    });
    // Also runs when code changes the box, as showBackground does after a picture is chosen, so
    // the picture's visibility follows in both cases.
    connect(useImage_, &QCheckBox::toggled, this, [this](bool on) {
        model_.useImage = on;
        picture_->setVisible(on);
    });
    // Takes effect on the pages at once, whatever button closes the dialog later.
    connect(allPages, &QPushButton::clicked, this, [this] { model_.ApplyBackgroundToAll(); });

    // Password.
    passwords_ = ui.passwords;
    addPassword_ = ui.addPassword;
    QPushButton *deletePassword = ui.deletePassword, *withoutPass = ui.withoutPass;
    pagesLabel_ = ui.pagesLabel;
    pages_ = ui.pages;
    applyAll_ = ui.applyAll;
    // Stays valid because the tabs added below go to the end.
    const int passwordIndex = tabs_->indexOf(ui.passwordTab);
    // The tabs of features this writer does not have are there, and hidden.
    for (const char *hidden : {"Internet", "DB globali", "Parameters - DB and Query", "Cart"})
        tabs_->setTabVisible(tabs_->addTab(new QWidget, hidden), false);

    connect(tabs_, &QTabWidget::currentChanged, this, [this, passwordIndex](int index) {
        if (index == passwordIndex)
            showPasswordTab();
    });
    connect(passwords_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing and refilling the list moves the current row too. Without this test each refill
        // would select another password and start a further refill.
        if (filling_)
            return;
        // SelectPassword credits the ticks to the password being left, so the model needs them as
        // they are on screen now.
        copyTicks();
        // The model wants the slot number, not the row, and the two can differ. No current row
        // gives 0, the pages without password.
        model_.SelectPassword(row >= 0 && row < static_cast<int>(model_.rows.size()) ? model_.rows[row].number : 0);
        fillPasswordLists();
    });
    connect(passwords_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = passwords_->row(item);
        // Text set by the code raises this signal as well; filling_ keeps it from being taken for
        // a rename.
        if (filling_ || row < 0 || row >= static_cast<int>(model_.rows.size()))
            return;
        // A rename may tick all pages and ends with a refill from the model, so ticks not copied
        // first would vanish.
        copyTicks();
        const std::optional<std::string> password = typedPassword(item->text());
        if (!password) {
            // Puts the old caption back after a refusal. The flag keeps this from coming back here
            // as a new rename.
            filling_ = true;
            item->setText(qs(model_.rows[row].caption));
            filling_ = false;
            return;
        }
        model_.RenamePassword(model_.rows[row].number, *password);
        // The row's editor is still closing: the row gets its cleaned caption in place, only the pages are filled
        // again.
        filling_ = true;
        item->setText(qs(model_.rows[row].caption));
        filling_ = false;
        fillPageList();
    });
    connect(addPassword_, &QPushButton::clicked, this, [this] {
        copyTicks();
        const int row = model_.AddPassword();
        if (row < 0)
            return;
        fillPasswordLists();
        // Done with filling_ off on purpose: the handler for the current row then selects the new
        // password in the model.
        passwords_->setCurrentRow(row);
        // The item is fetched only now, because that handler has just rebuilt the list and deleted
        // the items it held before.
        passwords_->editItem(passwords_->item(row));
    });
    connect(deletePassword, &QPushButton::clicked, this, [this] {
        // Matters when the user answers No: the refill shows the model's ticks, which must then
        // equal those on screen.
        copyTicks();
        model_.DeletePassword();
        fillPasswordLists();
    });
    connect(withoutPass, &QPushButton::clicked, this, [this] {
        copyTicks();
        // Number 0 has no row, so the refill leaves the password list without a current row and
        // shows the unprotected pages.
        model_.SelectPassword(0);
        fillPasswordLists();
    });
    connect(pages_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // The list has one item per model page in the same order, so the row serves as the index;
        // -1 leaves the current row alone.
        const int row = model_.PreviewPage(static_cast<std::size_t>(pages_->row(item)));
        if (row >= 0)
            pages_->setCurrentRow(row);
    });
    connect(applyAll_, &QPushButton::clicked, this, [this] {
        // Keeps the present ticks if the question is answered No, since the lists are refilled
        // either way.
        copyTicks();
        model_.ApplyToAll();
        fillPasswordLists();
    });

    QDialogButtonBox *buttons = ui.buttons;
    QPushButton *ok = buttons->addButton("&Ok", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFopzHyp::BOkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Needs the widget pointers and connections made above. Loading can also bring up the warning
    // about a missing password store, before the dialog is on screen.
    showModel();
    // Goes through currentChanged, so the passwords are read just as if the user had clicked the
    // tab.
    if (asPassword)
        tabs_->setCurrentIndex(passwordIndex);
}

void TFopzHyp::watchKeptFields()
{
    // The hypertext's words are kept in the code page of the character set the "Charset:" field names as it is now
    // (what the book will have once Ok is clicked); a name of none of ours stands for Windows-1252.
    const keptText::CodePageSource codePage = [this] { return namedCodePage(); };
    const struct {
        QWidget *field;
        const char *holder;
    } keptFields[] = {{title_, "The hypertext's title"},
                      {authors_, "The authors' names"},
                      {company_, "The company's name"},
                      {copyright_, "The copyright notice"},
                      {info_, "The information text"}};
    for (const auto &kept : keptFields)
        if (auto *line = qobject_cast<QLineEdit *>(kept.field))
            keptText::Watch(line, codePage, kept.holder);
        else
            keptText::Watch(static_cast<QPlainTextEdit *>(kept.field), codePage, kept.holder);
    // The export prefix names the exported files: option text, Windows-1252 whatever the character set.
    keptText::WatchWestern(prefix_, "The export prefix");
}

// Has to agree with the model's own rule for an unknown name: the texts are encoded with this code
// page, and the model converts the document to the one it finds itself.
int TFopzHyp::namedCodePage() const
{
    const int named = plat::codePageOfCharset(es(charset_->text()));
    return named ? named : plat::kWesternCodePage;
}

std::optional<std::string> TFopzHyp::typedPassword(const QString &typed) const
{
    // The store's own rule keeps the letters A to Z, the digits and blanks of a page password and makes every other
    // character a blank: a password typed with one would not be the one typed. It is refused here, whatever the
    // book's code page holds, rather than blanked.
    QString beyond;
    // The ranges are spelled out because a general letter test would let accented letters through.
    // From "ab-1!" this collects "-!".
    for (const QChar c : typed)
        if (!(c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            beyond += c;
    // An empty text has nothing to refuse and passes on to the conversion below.
    if (!beyond.isEmpty()) {
        ShowWarningBox(Utf8Text{PagePasswordRefusal(plat::spacedLetters(beyond).toStdString())});
        return std::nullopt;
    }
    return keptText::Take(plat::TextCodec(namedCodePage()), typed, "The password");
}

void TFopzHyp::showModel()
{
    // Must come first, since the widgets below are filled from the fields it sets.
    model_.Load();
    charset_->setText(qs(model_.charset));
    keptText::Show(title_, model_.title);
    keptText::Show(authors_, model_.authors);
    keptText::Show(company_, model_.company);
    keptText::Show(copyright_, model_.copyright);
    keptText::Show(info_, model_.info);
    keptText::Show(prefix_, model_.prefix);
    for (const TSpellerLanguageEntry &l : model_.languages) {
        // The language number travels as the item's data, and BOkClick reads it from there. With
        // no languages the box has no current item, and the model's language is then kept.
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
    // These three are locked together when the protected pages cannot be read; the other options
    // remain open to change.
    for (QCheckBox *cb : {copy_, print_, full_})
        cb->setEnabled(model_.permissionsEnabled);
    showPageLabels();
    useImage_->setChecked(model_.useImage);
    // Set directly as well, because toggled is not raised when the box already has the wanted
    // state, such as unticked at the start.
    picture_->setVisible(model_.useImage);
    showBackground();
}

void TFopzHyp::showPageLabels()
{
    // Runs over the four values of PageChoice, so a value added there needs a larger bound and a
    // label. A choice that names no page gives an empty text.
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
    // A picture may be remembered while the image is off; it is still drawn here, and the label's
    // visibility decides whether it is seen.
    if (TVekoggetto *p = model_.BackgroundPicture()) {
        try {
            if (const auto picture = ObjectPicture(*p))
                image = picture->Image();
        } catch (const std::exception &) {
            // A picture that cannot be read shows nothing.
        }
    }
    // Fits the picture into a box 4 pixels smaller than the label each way and keeps its
    // proportions: in a label of 104 by 84, a picture of 200 by 100 becomes 100 by 50. Without an
    // image the old pixmap is cleared.
    picture_->setPixmap(image.isNull()
                            ? QPixmap()
                            : QPixmap::fromImage(image.scaled(picture_->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation)));
    // Choosing a picture turns the image on in the model, and the box has to follow.
    useImage_->setChecked(model_.useImage);
}

// Called each time the tab comes up. The model reads the store on the first visit alone and later
// returns to the pages without password.
void TFopzHyp::showPasswordTab()
{
    model_.VisitPasswordTab();
    fillPasswordLists();
}

void TFopzHyp::copyTicks()
{
    // Item i belongs to model page i. Both bounds are tested because the model's pages may already
    // be filled while the list is still empty; before the first visit both are empty and nothing
    // is copied.
    for (int i = 0; i < pages_->count() && i < static_cast<int>(model_.pages.size()); ++i)
        model_.Tick(static_cast<std::size_t>(i), pages_->item(i)->checkState() == Qt::Checked);
}

void TFopzHyp::fillPasswordLists()
{
    filling_ = true;
    passwords_->clear();
    // Stays -1 when no password is selected, so no row is highlighted.
    int current = -1;
    for (std::size_t i = 0; i < model_.rows.size(); ++i) {
        const TPasswordRow &r = model_.rows[i];
        auto *item = new QListWidgetItem(qs(r.caption), passwords_);
        item->setToolTip("#" + QString::number(r.number));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (r.number == model_.selected)
            current = static_cast<int>(i);
    }
    // Still under filling_: the model already has this selection, and the handler must not apply
    // the ticks again.
    passwords_->setCurrentRow(current);
    filling_ = false;
    fillPageList();
}

void TFopzHyp::fillPageList()
{
    filling_ = true;
    pages_->clear();
    for (std::size_t i = 0; i < model_.pages.size(); ++i) {
        const TPasswordPage &p = model_.pages[i];
        TVekoggetto *page = model_.Page(i);
        // A page that no longer exists keeps an empty row; leaving it out would shift the rows
        // after it away from their model entries.
        auto *item = new QListWidgetItem(page ? DisplayText(*page) : QString(), pages_);
        item->setCheckState(p.ticked ? Qt::Checked : Qt::Unchecked);
        // A page that could not be decoded cannot change its protection.
        if (!p.tickable)
            item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
    }
    applyAll_->setText(qs(model_.ApplyAllCaption()));
    pagesLabel_->setText(qs(model_.PagesLabel()));
    // Switched off once each number from 1 to 126 has a row.
    addPassword_->setEnabled(model_.CanAddPassword());
    filling_ = false;
}

void TFopzHyp::BOkClick()
{
    // The tests come before the model is touched, so a refused letter leaves the dialog open with
    // nothing taken over.
    if (!keptText::AllHeld(this))
        return;
    // The edit password is kept as its Windows-1252 bytes, the bytes the password asked for at editing is compared
    // in: a letter that code page lacks is refused (without naming the letters of a hidden field), never a "?".
    if (!plat::TextCodec(plat::kWesternCodePage).Encode(password_->text()).ok()) {
        password_->setFocus();
        ShowWarningBox(Utf8Text{"The edit password can hold only the letters of windows-1252: " +
                                plat::codePageLetters(plat::kWesternCodePage) + ". Nothing was changed."});
        return;
    }
    // Brings in the ticks of the password now selected; the model turns them into protection bytes
    // in Ok.
    copyTicks();
    // The model's earlier value goes in along with the field and is replaced by the result, so
    // each text has to be read once per click.
    model_.title = keptText::Kept(title_, model_.title);
    model_.authors = keptText::Kept(authors_, model_.authors);
    model_.company = keptText::Kept(company_, model_.company);
    model_.copyright = keptText::Kept(copyright_, model_.copyright);
    model_.info = keptText::Kept(info_, model_.info);
    model_.prefix = keptText::Kept(prefix_, model_.prefix);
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
    // Reads model_.charset, so it follows the assignments above. If it gives false, the model
    // holds the new values but the document is unchanged, and the user can correct the fields and
    // click again.
    if (!model_.AgreeCharsetChange())
        return;
    // Closes the dialog after the document has been written, with the model's result as its own.
    done(model_.Ok());
}

} // namespace writeroptions
