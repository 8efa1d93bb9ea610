#pragma once

#include "app/ui/navigation_stack.h"

#include <QtTest>
#include <chrono>
#include <functional>

// Covers the top screen of the stack with another one for a few of its periods, then uncovers
// it. The screen's periodic reads (counted by reads) must stop while it is covered, come once at
// once when it is uncovered, and then periodically again. Call it once the reads are under way.
inline void checkCoveredScreenPausesItsReads(cascalux::ui::NavigationStack& stack,
                                             std::chrono::milliseconds period,
                                             const std::function<qsizetype()>& reads) {
    stack.push(new QWidget);
    const qsizetype covered = reads();
    QTest::qWait(static_cast<int>(3 * period.count()));
    QCOMPARE(reads(), covered);

    stack.pop();
    QCOMPARE(reads(), covered + 1);
    QTRY_VERIFY(reads() >= covered + 3);
}
