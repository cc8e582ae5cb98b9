/*
 * Checks that the crew reference key is the fingerprint whenever one is set, even an empty one,
 * and otherwise the id built from severity, title, file and line joined by hyphens, with the
 * domain passed through untrimmed and absent fields kept absent.
 */
#include "qevkit/findings/crewref/crew_finding_ref_of.h"

#include <gtest/gtest.h>

namespace qevkit {
namespace {

TEST(CrewFindingRefOf, TheFingerprintElseTheIdWithDomainAndFile) {
    QevFindingItem finding;
    finding.severity = "high";
    finding.title = "Token in log";
    finding.file = "src/auth/login.cpp";
    finding.line = 12;
    finding.domain = " Security ";
    EXPECT_EQ(crewFindingRef(finding),
              (crew::CrewFindingRef{"high-Token in log-src/auth/login.cpp-12", " Security ", "src/auth/login.cpp"}));
    finding.fingerprint = "";
    EXPECT_EQ(crewFindingRef(finding).key, "");  // an empty fingerprint still counts
    finding.fingerprint = "fp-1";
    finding.file = std::nullopt;
    finding.domain = std::nullopt;
    EXPECT_EQ(crewFindingRef(finding), (crew::CrewFindingRef{"fp-1", std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace qevkit
