#pragma once
#include <QTest>

#include "vantorel/screens/review/qev_pipeline_view.h"

namespace testsupport {

// The review console makes its record and the parts under it in later turns
// of the event loop: runs them until it has.
inline bool consoleBuilt(const vantorel::QevPipelineView& view, int limitMs = 10'000) {
    return QTest::qWaitFor([&] { return view.isBuilt(); }, limitMs);
}

// The same for the console inside `host` (a findings destination, a window).
inline bool consoleBuiltIn(const QWidget& host, int limitMs = 10'000) {
    return QTest::qWaitFor(
        [&] {
            const auto* view = host.findChild<vantorel::QevPipelineView*>("qev-pipeline-view");
            return view && view->isBuilt();
        },
        limitMs);
}

}  // namespace testsupport
