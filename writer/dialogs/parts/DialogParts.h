// Small pieces the writer's dialog windows build themselves from: text conversions and a wrapping label or a
// button added to a layout.
#pragma once

#include "platform/Win1252.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <string>

namespace dlgparts {

inline QString qs(const std::string &text)
{
    return plat::toQString(text);
}

inline std::string ss(const QString &text)
{
    return plat::fromQString(text, '?');
}

// A word-wrapping label with a fixed caption, added to Layout when there is one.
inline QLabel *label(const char *text, QWidget *parent, QLayout *layout)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setWordWrap(true);
    if (layout)
        layout->addWidget(l);
    return l;
}

inline QPushButton *button(const char *caption, QWidget *parent, QLayout *layout)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    if (layout)
        layout->addWidget(b);
    return b;
}

} // namespace dlgparts
