// What the offscreen tests of modal windows share: a window shown and its picture saved in the build folder, and
// an answer given to a dialog of a type once its exec() shows it.
#pragma once

#include "foundation/tests/Rendered.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

inline void RenderShown(QWidget &w, const char *name)
{
    w.show();
    QTest::qWait(10);
    EXPECT_TRUE(SaveRendering(w.grab().toImage(), name));
}

// Answer runs on the first visible top-level window of type D after the event loop starts (inside exec()).
template <typename D> void WhenShown(std::function<void(D &)> answer)
{
    QTimer::singleShot(0, [answer] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = dynamic_cast<D *>(w); d && d->isVisible()) {
                answer(*d);
                return;
            }
    });
}

} // namespace testing_support
