// The colour picker a control can be linked to: the prompter's colour dialog, started at Color, which takes the
// colour chosen. A QObject so that a control linked to it forgets it when it is destroyed.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/Colors.h"

#include <QObject>

#include <string>

class TColorDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    TColor Color = 0;    // start colour and result
    std::string Caption; // the dialog's title; empty gives the system's own
    // True when a colour was chosen; Color is unchanged otherwise.
    bool Execute();
};
