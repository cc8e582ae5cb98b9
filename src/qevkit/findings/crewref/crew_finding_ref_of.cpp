/*
 * Packs one finding's routing key, domain and file into the crew's reference, converting the
 * optional fields with toOptional.
 */
#include "qevkit/findings/crewref/crew_finding_ref_of.h"

namespace qevkit {

crew::CrewFindingRef crewFindingRef(const QevFindingItem& finding) {
    return {finding.fingerprint ? *finding.fingerprint : finding.id(), finding.domain.toOptional(),
            finding.file.toOptional()};
}

}  // namespace qevkit
