/*
 * Ranks projects through one comparison that steps from setup, alarm rank and watch status down to
 * waiting records, severity, recency and canonical name.
 */
#include "qevkit/review/seats/project_ordering.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::ProjectOrdering {

int Key::rank() const {
    if (!watched) return 3;
    return kind ? alarmRank(*kind) : 3;
}

bool precedes(const Key& a, const Key& b) {
    if (a.hasReviewSetUp != b.hasReviewSetUp) return a.hasReviewSetUp;
    // Higher rank comes first. A watched never-opened project (3) ties with any unwatched one, and
    // the next step then puts the unwatched one first.
    if (a.rank() != b.rank()) return a.rank() > b.rank();
    if (a.watched != b.watched) return !a.watched;
    if (a.recordsWaiting() != b.recordsWaiting()) return a.recordsWaiting();
    if (a.severity != b.severity) return a.severity > b.severity;
    if (a.newest.has_value() != b.newest.has_value()) return a.newest.has_value();
    if (a.newest && *a.newest != *b.newest) return *a.newest > *b.newest;
    return UnicodeText::canonicalLess(a.name, b.name);
}

}  // namespace qevkit::ProjectOrdering
