/*
 * Shows the program options in a Qt dialog and passes the user's changes to the model; a small
 * adapter lets that model drive the spell checker. The constructor wires the controls, loads the
 * model and fills the controls from it. Path, description and behaviour edits reach the model as
 * they are made, while the other controls are read when OK is pressed. List rows and model rows
 * share their index, so both have to be added and removed together. `filling_` marks changes made
 * by the code, and an open caption editor keeps the dialog from closing.
 */
#include "writer/options/uProgramOptionsView.h"
#include "ui_uProgramOptionsView.h"

#include "foundation/OxSpellers.h"
#include "foundation/uFormPlaceKeeper.h"
#include "platform/Win1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace writeroptions {

namespace {

// The model's strings are in Windows-1252 and the controls hold Unicode, so text for a control
// passes through here and comes back through es().
QString qs(const std::string &engineText)
{
    return QString::fromStdString(plat::cp1252ToUtf8(engineText));
}
// The way back can lose text: a character that Windows-1252 lacks, such as a Greek letter, is
// replaced by '?'.
std::string es(const QString &text)
{
    return plat::utf8ToCp1252(text.toStdString(), '?');
}

// The visible check boxes of the Editor tab (named "editor_" and the setting in the form); the hidden ones keep
// their values in the model.
constexpr const char *EditorSwitches[] = {"AtStartBlank", "TipOfTheDay", "AutoHideTip", "Virgolette",
                                          "BordoSx",      "Bak",         "CercaTop"};

// The speller's check boxes, named "orto_" and the option in the form.
constexpr const char *OrtoSwitches[] = {"userDic", "caps", "roman", "repeat", "start",
                                        "point",   "rate", "auto",  "progr"};

} // namespace

// The order of the checker's list is kept, because the model takes the first entry as the default
// language.
std::vector<TSpellerLanguageEntry> TOxProgramSpeller::Languages()
{
    std::vector<TSpellerLanguageEntry> out;
    for (const TSpellerLanguage &l : GetSpellerLanguages(0))
        out.push_back({l.Name, l.Lcid});
    return out;
}

bool TOxProgramSpeller::IsOpen()
{
    return checker_.IsOpen();
}
int TOxProgramSpeller::Language()
{
    return checker_.Language();
}

// The checker is closed before its language changes and opened again afterwards. An ESpellError
// from opening is turned into false, so the caller sees a speller that is not available instead of
// an exception.
bool TOxProgramSpeller::Reopen(int lcid)
{
    checker_.Close();
    checker_.SetLanguage(lcid);
    try {
        checker_.Open();
    } catch (const ESpellError &) {
        return false;
    }
    return checker_.IsOpen();
}

TSpellOptions TOxProgramSpeller::Options()
{
    return checker_.Options();
}
void TOxProgramSpeller::SetOptions(TSpellOptions options)
{
    checker_.SetOptions(options);
}
bool TOxProgramSpeller::ShowProgress()
{
    return checker_.ShowProgressWin;
}
void TOxProgramSpeller::SetShowProgress(bool on)
{
    checker_.ShowProgressWin = on;
}

// Each label shows only when it has a text; an empty string hides it.
void TFopzProg::ExplainExtensions(const std::string &first, const std::string &second)
{
    ExtensionsLabel1->setText(qs(first));
    ExtensionsLabel1->setVisible(!first.empty());
    ExtensionsLabel2->setText(qs(second));
    ExtensionsLabel2->setVisible(!second.empty());
}

TFopzProg::TFopzProg(ProgramOptionsHost host, Tab tab, QWidget *parent) : QDialog(parent), model_(std::move(host))
{
    setObjectName("FopzProg");
    // No field keeps this object; the reset handler below finds it again through
    // TFormPlaceKeeper::Of.
    new TFormPlaceKeeper(*this, "FopzProg");
    // A local is enough: setupUi makes the widgets children of the dialog, so they outlive `ui`,
    // and those needed later are copied into fields.
    Ui::FopzProg ui;
    ui.setupUi(this);
    tabs_ = ui.tabs;

    // Editor tab.
    numbers_["maxCacheImg"] = ui.maxCacheImg;
    numbers_["undoDeep"] = ui.undoDeep;
    formLim_ = ui.formLim;
    // Each name needs a check box of that name with the prefix "editor_" in the form, since
    // fillFromModel and BOkClick use the pointer without a null check.
    for (const char *name : EditorSwitches)
        switches_[name] = findChild<QCheckBox *>(QStringLiteral("editor_") + name);
    promem_ = ui.promem;
    timeSave_ = ui.timeSave;
    monitor_ = ui.monitor;
    suppress_ = ui.suppress;
    cursors_ = new QButtonGroup(this);
    // The ids 0 to 3 follow the order of the buttons and are the very numbers the model keeps in
    // `cursors`, so reordering the buttons would change what a stored value means.
    int id = 0;
    for (QRadioButton *rb : {ui.cursor0, ui.cursor1, ui.cursor2, ui.cursor3})
        cursors_->addButton(rb, id++);
    // Keep is cleared only if the user agreed to the reset; otherwise closing the dialog could
    // store its place again.
    connect(ui.reset, &QPushButton::clicked, this, [this] {
        if (model_.ResetWindowSettings())
            TFormPlaceKeeper::Of(*this)->Keep = false;
    });

    // Applications/Extensions tab.
    ExtensionsLabel1 = ui.ExtensionsLabel1;
    ExtensionsLabel2 = ui.ExtensionsLabel2;
    listExt_ = ui.ListViewExt;
    extDesc_ = ui.extDesc;
    extPath_ = ui.extPath;
    comp_ = new QButtonGroup(this);
    // Here too the ids are the stored values: they match the behaviour numbers 0 to 3 of TExtData.
    id = 0;
    for (QRadioButton *rb : {ui.comp0, ui.comp1, ui.comp2, ui.comp3})
        comp_->addButton(rb, id++);
    QPushButton *addExt = ui.addExt, *delExt = ui.delExt;
    const int extensionsTab = tabs_->indexOf(ui.extensionsTab);
    connect(addExt, &QPushButton::clicked, this, &TFopzProg::BaggiungiClick);
    connect(delExt, &QPushButton::clicked, this, &TFopzProg::BcancExtClick);
    connect(listExt_, &QListWidget::currentRowChanged, this, [this] { showExtDetails(); });
    // Qt also sends itemChanged when code alters an item, for example its flags, so `filling_` has
    // to be tested. A finished caption edit is stored in the row of the same index and ends the
    // editing state.
    connect(listExt_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = listExt_->row(item);
        if (!filling_ && row >= 0 && row < static_cast<int>(model_.extensions.size())) {
            model_.extensions[row].caption = es(item->text());
            model_.editingCaption = false;
        }
    });
    // Copies all three details whichever of them changed. checkedId() is -1 when no button is
    // checked, which becomes 0.
    auto writeDetails = [this] {
        const int row = listExt_->currentRow();
        if (filling_ || row < 0 || row >= static_cast<int>(model_.extensions.size()))
            return;
        model_.extensions[row].appPath = es(extPath_->text());
        model_.extensions[row].description = es(extDesc_->text());
        model_.extensions[row].behaviour = std::max(0, comp_->checkedId());
    };
    connect(extPath_, &QLineEdit::textEdited, this, writeDetails);
    connect(extDesc_, &QLineEdit::textEdited, this, writeDetails);
    connect(comp_, &QButtonGroup::idClicked, this, writeDetails);

    // Spell tab.
    spellNotice_ = ui.spellNotice;
    spellNotice_->setText(SpellNotice);
    panelOrto_ = ui.panelOrto;
    lang_ = ui.lang;
    for (const char *name : OrtoSwitches)
        orto_[name] = findChild<QCheckBox *>(QStringLiteral("orto_") + name);

    // The browser list lives on a tab that is never shown; its rows still go through OK.
    listBrowser_ = ui.listBrowser;
    browserPath_ = ui.browserPath;
    tabs_->setTabVisible(tabs_->indexOf(ui.browserTab), false);
    connect(listBrowser_, &QListWidget::currentRowChanged, this, [this] { showBrowserDetails(); });
    connect(browserPath_, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int row = listBrowser_->currentRow();
        if (!filling_ && row >= 0 && row < static_cast<int>(model_.browsers.size()))
            model_.browsers[row].appPath = es(text);
    });
    // An asked-for Browser tab stays hidden: the Editor tab shows.
    if (tab == Tab::Extensions)
        tabs_->setCurrentIndex(extensionsTab);

    QDialogButtonBox *buttons = ui.buttons;
    QPushButton *ok = buttons->addButton("&Ok", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFopzProg::BOkClick);
    // reject is virtual, so this connection reaches the override below, and Cancel is refused
    // while a caption is being edited.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The model is loaded once the controls are known and connected, as fillFromModel needs both.
    // Loading may also open a closed speller.
    model_.Load();
    fillFromModel();
}

QListWidget *TFopzProg::ListViewExt() const
{
    return listExt_;
}

void TFopzProg::fillFromModel()
{
    // Keeps the handlers from taking these changes for the user's and writing half-filled fields
    // back to the model.
    filling_ = true;
    for (auto &[name, cb] : switches_)
        cb->setChecked(model_.switches[name]);
    // std::stoi throws on a text that is no number; Load has made these texts with std::to_string.
    // The spin box then limits the value to its own range.
    for (auto &[name, s] : numbers_)
        s->setValue(std::stoi(model_.numbers[name]));
    formLim_->setValue(std::stoi(model_.formLim));
    promem_->setChecked(model_.promemSave);
    timeSave_->setValue(std::stoi(model_.timeSave));
    monitor_->setChecked(model_.folderMonitor);
    suppress_->setChecked(model_.suppressDrive);
    // A stored number without a button, such as 7, gives a null pointer here, and the first
    // pointer set is checked instead.
    if (QAbstractButton *b = cursors_->button(model_.cursors))
        b->setChecked(true);
    else
        cursors_->button(0)->setChecked(true);
    listExt_->clear();
    // Items are added in the model's order, because the handlers use the list row as the index
    // into the vector.
    for (const TExtData &row : model_.extensions) {
        auto *item = new QListWidgetItem(qs(row.caption), listExt_);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    listBrowser_->clear();
    for (const TExtData &row : model_.browsers) {
        auto *item = new QListWidgetItem(qs(row.caption), listBrowser_);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    const bool speller = model_.spellerShown();
    panelOrto_->setVisible(speller);
    spellNotice_->setVisible(!speller);
    lang_->clear();
    for (const auto &l : model_.languages)
        lang_->addItem(qs(l.name), l.lcid);
    // findData gives -1 for a language that is not in the combo, and the first entry is then
    // selected.
    lang_->setCurrentIndex(std::max(0, lang_->findData(model_.language)));
    for (auto &[name, cb] : orto_)
        cb->setChecked(model_.orto[name]);
    // Cleared before a row is selected; the selection then runs showExtDetails or
    // showBrowserDetails through currentRowChanged and so fills the detail fields.
    filling_ = false;
    if (listExt_->count() > 0)
        listExt_->setCurrentRow(0);
    if (listBrowser_->count() > 0)
        listBrowser_->setCurrentRow(0);
}

// Runs on each change of the current row. With no valid row it returns early and the fields keep
// their text.
void TFopzProg::showExtDetails()
{
    const int row = listExt_->currentRow();
    if (row < 0 || row >= static_cast<int>(model_.extensions.size()))
        return;
    filling_ = true;
    const TExtData &d = model_.extensions[row];
    extPath_->setText(qs(d.appPath));
    extDesc_->setText(qs(d.description));
    if (QAbstractButton *b = comp_->button(d.behaviour))
        b->setChecked(true);
    filling_ = false;
}

void TFopzProg::showBrowserDetails()
{
    const int row = listBrowser_->currentRow();
    if (row >= 0 && row < static_cast<int>(model_.browsers.size()))
        browserPath_->setText(qs(model_.browsers[row].appPath));
}

void TFopzProg::BaggiungiClick()
{
    // The model row comes first, since setCurrentItem below leads to showExtDetails, which looks
    // the new row up by its index.
    const int row =
        model_.AddExtension({"", std::max(0, comp_->checkedId()), es(extPath_->text()), es(extDesc_->text())});
    filling_ = true;
    auto *item = new QListWidgetItem(qs(model_.extensions[row].caption), listExt_);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    listExt_->setCurrentItem(item);
    comp_->button(0)->setChecked(true);
    filling_ = false;
    // Opened after `filling_` is cleared, so that the caption typed reaches the model through
    // itemChanged.
    listExt_->editItem(item);
}

void TFopzProg::BcancExtClick()
{
    const int row = listExt_->currentRow();
    if (row < 0)
        return;
    // Removed from the model before the list, so signals sent by takeItem already meet the shorter
    // vector.
    model_.DeleteExtension(row);
    filling_ = true;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete listExt_->takeItem(row);
    filling_ = false;
    if (listExt_->count() > 0)
        listExt_->setCurrentRow(0);
    // Called directly because setCurrentRow(0) sends no signal if row 0 is already current, as it
    // can be after the first row was deleted.
    showExtDetails();
}

void TFopzProg::BOkClick()
{
    if (CaptionEdited())
        return;
    // Only switches with a check box are copied; the others keep the values Load gave them and are
    // written back by Ok.
    for (auto &[name, cb] : switches_)
        model_.switches[name] = cb->isChecked();
    // Passed on as text, since the model parses it and skips a text that is no number.
    for (auto &[name, s] : numbers_)
        model_.numbers[name] = s->text().toStdString();
    model_.formLim = formLim_->text().toStdString();
    model_.promemSave = promem_->isChecked();
    model_.timeSave = timeSave_->text().toStdString();
    model_.folderMonitor = monitor_->isChecked();
    model_.suppressDrive = suppress_->isChecked();
    model_.cursors = std::max(0, cursors_->checkedId());
    // Captions are read again from the lists; for browsers this is the one place where an edited
    // caption reaches the model.
    for (int i = 0; i < listExt_->count() && i < static_cast<int>(model_.extensions.size()); ++i)
        model_.extensions[i].caption = es(listExt_->item(i)->text());
    for (int i = 0; i < listBrowser_->count() && i < static_cast<int>(model_.browsers.size()); ++i)
        model_.browsers[i].caption = es(listBrowser_->item(i)->text());
    if (model_.spellerShown()) {
        // An empty combo has index -1, and the model's language is then left as it was.
        if (lang_->currentIndex() >= 0)
            model_.language = lang_->currentData().toInt();
        for (auto &[name, cb] : orto_)
            model_.orto[name] = cb->isChecked();
    }
    // Ok returns 1, the value of QDialog::Accepted, so the caller of exec() sees an accepted
    // dialog.
    done(model_.Ok());
}

// Asks the lists themselves and overwrites the model's flag, so an edit that was given up without
// a change does not leave it set. OK, Cancel and closing the window all pass through this test.
bool TFopzProg::CaptionEdited()
{
    model_.editingCaption = listExt_->editing() || listBrowser_->editing();
    return model_.editingCaption;
}

// Decides by itself without QDialog::closeEvent, which would go through reject().
void TFopzProg::closeEvent(QCloseEvent *event)
{
    if (CaptionEdited())
        event->ignore();
    else
        event->accept();
}

// Reached by Cancel and by the Esc key; during a caption edit the call does nothing.
void TFopzProg::reject()
{
    if (!CaptionEdited())
        QDialog::reject();
}

} // namespace writeroptions
