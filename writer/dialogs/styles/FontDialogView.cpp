/*
 * Connects the font dialog's controls to TFfontModel, which holds the values and the rules. User
 * changes go into the model first, and the sample is then redrawn from it. The name and size
 * fields each work with a list in both directions: typing selects a row, and picking a row fills
 * the field. The filling_ flag marks changes made by the code itself, so that their signals do not
 * write back into the model. Prepare must run before the dialog is shown, as RunFontDialog does.
 */
#include "writer/dialogs/styles/FontDialogView.h"

#include "foundation/FontcombView.h"
#include "platform/FormLayouts.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "writer/dialogs/parts/DialogControls.h"

#include "ui_FontDialogView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

using styles::TFfontModel;

namespace {

// The sample stays within its box however large the size chosen.
constexpr int kLargestSample = 36;

// Moving the current row sends currentRowChanged, so callers set filling_ around this. For -1 the
// current row is cleared along with the selection; otherwise picking that same row again would be
// no change and would send no signal.
void selectRow(QListWidget *list, int row)
{
    if (row < 0) {
        list->clearSelection();
        list->setCurrentRow(-1, QItemSelectionModel::Clear);
        return;
    }
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(row));
}

} // namespace

TFfont::TFfont(QWidget *parent, const TScreenFonts &fonts) : QDialog(parent), Model(fonts)
{
    dialogbits::KeepPlace(this, "Ffont", true);
    // The form object is needed only during construction: the controls belong to the dialog, and
    // the pointers copied below outlive it.
    Ui::TFfont ui;
    ui.setupUi(this);
    NameEdit = ui.NameEdit, SizeEdit = ui.SizeEdit;
    NameList = ui.NameList, StyleList = ui.StyleList, SizeList = ui.SizeList;
    StrikeOutBox = ui.StrikeOutBox, UnderlineBox = ui.UnderlineBox;
    ColorBox = ui.ColorBox;
    Sample = ui.Sample;
    // Keeps the label's size hint, which grows with the sample's font, from pushing the layout
    // about.
    Sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    BOk = ui.BOk, BCancel = ui.BCancel;
    plat::RefreshFormLayouts(this);

    // The three lists are filled in the model's order, because their row numbers are passed to the
    // model as indexes.
    for (const std::string &name : Model.Names())
        NameList->addItem(plat::toQString(name));
    for (const char *style : TFfontModel::StyleNames)
        StyleList->addItem(QString::fromLatin1(style));
    for (int size : TFfontModel::SizeList())
        SizeList->addItem(QString::number(size));

    joinFieldAndList(NameEdit, NameList, Model.NameText, &TFfontModel::ChooseName, &TFfont::showName);
    connect(StyleList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0)
            return;
        Model.StyleIndex = row;
        showSample();
    });
    joinFieldAndList(SizeEdit, SizeList, Model.SizeText, &TFfontModel::ChooseSize, &TFfont::showSize);
    // Either box copies both states into the model, which is why Prepare must not let this run
    // while just one of them has been set.
    for (QCheckBox *box : {StrikeOutBox, UnderlineBox})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (filling_)
                return;
            Model.StrikeOut = StrikeOutBox->isChecked();
            Model.Underline = UnderlineBox->isChecked();
            showSample();
        });
    ColorBox->OnClick = [this](QObject *) {
        if (filling_)
            return;
        Model.Color = ColorBox->ColorValue();
        showSample();
    };
    ColorBox->OnCustomColor = [this](QObject *) {
        // A cancelled prompt gives no value, and the colour stays as it is.
        if (const auto chosen = plat::prompter().color({"Custom color", static_cast<std::uint32_t>(Model.Color)}))
            ColorBox->SetColorValue(static_cast<TColor>(*chosen));
    };
    connect(BOk, &QPushButton::clicked, this, [this] {
        if (Model.Ok()) {
            accept();
            return;
        }
        // The dialog stays open with the refused text selected, so that typing replaces it.
        QLineEdit *wrong = Model.Invalid == TFfontModel::SizeField ? SizeEdit : NameEdit;
        wrong->setFocus();
        wrong->selectAll();
    });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFfont::Prepare(const TMyFont &start)
{
    Model.Show(start);
    // Without the flag, checking the strikeout box would run its handler and copy the underline
    // box's old state over the value Model.Show has just set.
    filling_ = true;
    NameEdit->setText(plat::toQString(Model.NameText));
    SizeEdit->setText(plat::toQString(Model.SizeText));
    StyleList->setCurrentRow(Model.StyleIndex);
    StrikeOutBox->setChecked(Model.StrikeOut);
    UnderlineBox->setChecked(Model.Underline);
    ColorBox->SetColorValue(Model.Color);
    filling_ = false;
    // These run after the flag is cleared because they set and clear it themselves; they select
    // the matching rows and draw the sample.
    showName();
    showSize();
    NameEdit->setFocus();
    NameEdit->selectAll();
}

// The text is a field of Model and is captured by reference, which holds because Model lives as
// long as the dialog that receives the signals.
void TFfont::joinFieldAndList(QLineEdit *field, QListWidget *list, std::string &text,
                              void (TFfontModel::*choose)(int), void (TFfont::*showList)())
{
    // textEdited reports the user's typing and not setText, so filling the field from the list
    // below does not come back here.
    connect(field, &QLineEdit::textEdited, this, [this, &text, showList](const QString &typed) {
        text = plat::fromQString(typed, '?');
        (this->*showList)();
    });
    connect(list, &QListWidget::currentRowChanged, this, [this, field, &text, choose](int row) {
        if (filling_ || row < 0)
            return;
        (Model.*choose)(row);
        field->setText(plat::toQString(text));
        showSample();
    });
}

void TFfont::showName()
{
    // Without the flag, typing "Ari" would select "Arial", and the list's handler would write the
    // full name over what is being typed.
    filling_ = true;
    selectRow(NameList, Model.NameRow());
    filling_ = false;
    showSample();
}

void TFfont::showSize()
{
    filling_ = true;
    selectRow(SizeList, Model.SizeRow());
    filling_ = false;
    showSample();
}

void TFfont::showSample()
{
    TMyFont shown = Model.Sample();
    // Only the copy is limited: a chosen size of 72 is drawn at 36 while the model keeps 72.
    shown.Size = std::min(shown.Size, kLargestSample);
    QFont font = Sample->font();
    QColor colour;
    shown.AssignTo(font, colour);
    Sample->setFont(font);
    QPalette palette = Sample->palette();
    // A QFont carries no colour, so the colour goes to the label through its palette.
    palette.setColor(QPalette::WindowText, colour);
    Sample->setPalette(palette);
}

// The caller's font is both the starting value and the result; it is written only after OK, so
// cancelling leaves it untouched.
bool RunFontDialog(TMyFont &font, QWidget *parent, const TRunModal &runModal)
{
    TFfont dialog(parent);
    dialog.Prepare(font);
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return false;
    font = dialog.Model.Font;
    return true;
}
