// What a window does after the setupUi of its Qt Designer form, or after it gave a placed widget its size: every
// layout under it measures again.
#pragma once

class QWidget;

namespace plat {

// A form's setupUi adds each tab page to its tab widget once the page is built, and gives the labels their texts
// only at its end. Adding the page makes the page's nested layouts work out and keep their sizes, and a new text or
// size refreshes only the layout of the widget's own parent, not the nested layouts that hold it: the window opens
// too short or too wide. Every layout under Root forgets what it kept, the sizes of the widgets it holds too.
void RefreshFormLayouts(QWidget *root);

} // namespace plat
