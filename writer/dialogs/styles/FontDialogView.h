// The font dialog's window (`TFfont`, "Font") over TFfontModel: the face, style and size lists with their fields,
// the effects and colour, and a sample in the font as it stands; and `RunFontDialog`, which the Format menu's
// "&Font..." and the format tool bar's Font button run. Its form is FontDialogView.ui.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/styles/FontDialogModel.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TFColorComboBox;

class TFfont : public QDialog {
public:
    explicit TFfont(QWidget *parent = nullptr, const TScreenFonts &fonts = SystemScreenFonts());

    styles::TFfontModel Model;
    QLineEdit *NameEdit, *SizeEdit;
    QListWidget *NameList, *StyleList, *SizeList;
    QCheckBox *StrikeOutBox, *UnderlineBox;
    TFColorComboBox *ColorBox;
    QLabel *Sample;
    QPushButton *BOk, *BCancel;

    // Shows Start in every control.
    void Prepare(const TMyFont &start);

private:
    // The lists follow the fields, and the sample the model.
    void showName();
    void showSize();
    void showSample();
    // A field typed into is Text, shown in its list by ShowList; a row chosen in the list is Choose, and its text
    // goes into the field.
    void joinFieldAndList(QLineEdit *field, QListWidget *list, std::string &text,
                          void (styles::TFfontModel::*choose)(int), void (TFfont::*showList)());
    bool filling_ = false;
};

// Runs the dialog on Font; True after OK, Font then the font chosen.
bool RunFontDialog(TMyFont &font, QWidget *parent = nullptr, const TRunModal &runModal = {});
