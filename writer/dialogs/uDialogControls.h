// Small builders the table, style and multimedia windows share: the OK and Cancel row, a row of radio buttons in a
// group, a spin box with its range, and a colour swatch painted from an engine colour (red + green * 256 + blue *
// 65536).
#pragma once

#include <cstdint>
#include <initializer_list>

class QBoxLayout;
class QButtonGroup;
class QDialog;
class QPushButton;
class QSpinBox;
class QWidget;

namespace dialogbits {

// "&Ok" (the default button) and "&Cancel" at the right of a new row of Layout; the caller connects them.
void OkCancelRow(QDialog *dialog, QBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel);
// One radio button per item, numbered from 0 in the group.
QButtonGroup *RadioGroup(QWidget *parent, QBoxLayout *layout, std::initializer_list<const char *> items);
QSpinBox *SpinBox(QWidget *parent, int low, int high, int value = 0);
QPushButton *SwatchButton(QWidget *parent);
void PaintSwatch(QPushButton *swatch, std::uint32_t colour);

} // namespace dialogbits
