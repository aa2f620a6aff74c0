// Icons from the desktop's freedesktop icon theme, by their standard names (document-open, edit-copy, ...). Where
// the platform names no theme (a bare X server, the offscreen platform) the theme the programs are installed with
// is used. An action the theme has no icon for keeps its caption or the fallback it was given.
#pragma once

#include <QIcon>

#include <initializer_list>
#include <utility>

class QAction;

// The theme's icon of that name; null when the theme has none.
QIcon ThemeIcon(const char *name);
// Chooses the theme as ThemeIcon does, for code that asks QIcon::fromTheme itself (the command menus).
void UseIconTheme();
// Each action takes its theme icon when the theme has one (else it keeps what it shows); null actions skipped.
void SetThemeIcons(std::initializer_list<std::pair<QAction *, const char *>> actions);
