// Small pieces the page dialogs' windows share: the Ok/Cancel row, a labelled tool button, filling a list widget
// from an object list's items.
#pragma once

#include "document/uVekListViewModel.h"
#include "platform/CodePages.h"

#include <QString>

#include <cstdint>
#include <functional>

class QBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;

namespace pagesview {

QString text(const char *latin1);
// "&Ok" (default) and "Ca&ncel" (or CancelText) at the right end of a new row of Layout.
void buttonRow(QBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel, QWidget *parent,
               const char *cancelText = "Ca&ncel");
QToolButton *toolButton(const char *caption, const char *hint, QWidget *parent);
// A colour button shows the colour (stored as blue, green, red from the high byte down).
void paintSwatch(QPushButton *button, std::uint32_t color);
// Enter in Field runs Search instead of pressing the dialog's default button.
void searchOnEnter(QLineEdit *field, std::function<void()> search);
// OK of a dialog with a page search field: while the field has the focus it searches instead of closing.
void okOrSearch(QPushButton *ok, QLineEdit *field, std::function<void()> search, std::function<void()> accept);
// The items' captions; each row carries its object id as user data.
void fill(QListWidget *list, const std::vector<TVekListItem> &items, int selected = -1);
// The same for captions a document keeps: read in its code page (CodecOf).
void fill(QListWidget *list, const std::vector<TVekListItem> &items, int selected, const plat::TextCodec &codec);

} // namespace pagesview
