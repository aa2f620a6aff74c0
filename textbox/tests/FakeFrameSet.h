// A frame set that records what the controls on its page tell it, for the widget tests.
#pragma once

#include "textbox/uDragControl.h"

#include <QObject>
#include <string>
#include <vector>

class FakeFrameSet : public QObject, public TVekFrameSetLink {
public:
    // Entries are appended in call order, so a test can check the sequence of notifications as
    // well as their presence.
    std::vector<std::string> log;
    // Of the methods here only SetCurrentControl changes this pointer; selecting and deselecting
    // are logged but leave it alone. The control is not owned.
    TDragCustomControl *current = nullptr;
    bool boundaries = true, readOnly = false;

    void ControlSelected(TDragCustomControl *) override { log.emplace_back("selected"); }
    void ControlDeselected(TDragCustomControl *) override { log.emplace_back("deselected"); }
    void SetCurrentControl(TDragCustomControl *c) override
    {
        current = c;
        log.emplace_back("current");
    }
    TDragCustomControl *CurrentControl() const override { return current; }
    bool ShowBoundaries() const override { return boundaries; }
    bool IsReadOnly() const override { return readOnly; }
    void DoRulerPosChanged(QObject *) override { log.emplace_back("ruler"); }
};
