#pragma once
#include "qevkit/crew/routing/crew_routing.h"
#include "qevkit/review/records/qev_finding_item.h"

namespace qevkit {

// What the crew's routing reads of a review's finding: its fingerprint when
// it has one (even an empty one), else its id; its domain; its file.
crew::CrewFindingRef crewFindingRef(const QevFindingItem& finding);

}  // namespace qevkit
