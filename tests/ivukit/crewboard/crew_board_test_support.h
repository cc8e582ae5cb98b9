/*
 * Shared fixtures for the crew board tests: a company line, drafted crews, single seats built from
 * the catalogue, store readings, stores under the test environment's support folder, findings, and
 * a separate English localisation. Every helper is inline in one namespace, so several test files
 * can include this header.
 */
#pragma once
// Crews, stores and findings the crew board's tests share.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/crew/model/crew_catalogue.h"
#include "qevkit/crew/store/company_profile_store.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_finding_item.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace crewboardtest {

// One company line serves both for drafting crews and as the profile that writeProfile saves.
inline const qevkit::crew::CrewCompanyLine kCompany{"Acme Tools", "tools for people who fix bikes"};

// Drafts with the standard name bank and reroll 0 unless given, and keeps only the crew from the
// draft result.
inline qevkit::crew::Crew draftedCrew(qevkit::crew::CrewSize size, std::uint32_t reroll = 0) {
    return qevkit::crew::RivuveRizare::draft(kCompany, size, reroll, qevkit::crew::CrewNameBank::standard()).crew;
}

// Department and reporting line come from the role's catalogue row, which the role must have,
// since the optional is dereferenced without a check.
inline qevkit::crew::CrewSeat seatOf(qevkit::crew::CompanyRole role, std::string name) {
    const auto row = *qevkit::crew::CrewCatalogue::row(role);
    return qevkit::crew::CrewSeat::make(role, std::move(name), row.department, row.reportsTo);
}

// A reading of kind read that holds the given crew, standing for a successful store load.
inline qevkit::crew::CrewStore::Reading readingOf(qevkit::crew::Crew crew) {
    qevkit::crew::CrewStore::Reading reading;
    reading.kind = qevkit::crew::CrewStore::Reading::Kind::read;
    reading.crew = std::move(crew);
    return reading;
}

inline std::string supportFolder() { return testsupport::TestEnv::current().paths.supportFolder; }

// The crew store and the profile store both sit at their default paths under the same support
// folder.
inline qevkit::crew::CrewStore crewStore() {
    return qevkit::crew::CrewStore(qevkit::crew::CrewStore::defaultPath(supportFolder()));
}

inline qevkit::crew::CompanyProfileStore profileStore() {
    return qevkit::crew::CompanyProfileStore(qevkit::crew::CompanyProfileStore::defaultPath(supportFolder()));
}

// Saves the company name, and the one-line description only when withLine is set. The test fails
// if merge returns no value.
inline void writeProfile(bool withLine) {
    qevkit::crew::CompanyProfile answers;
    answers.companyName = kCompany.name;
    if (withLine) answers.whatYouBuild = kCompany.oneLine;
    ASSERT_TRUE(profileStore().merge(answers, "test", testsupport::kNow).has_value());
}

// The line is always 7; severity defaults to high, and domain and fingerprint default to none.
inline qevkit::QevFindingItem finding(std::string title, std::string file, std::string severity = "high",
                                      qevkit::QevOptionalText domain = std::nullopt,
                                      qevkit::QevOptionalText fingerprint = std::nullopt) {
    qevkit::QevFindingItem item;
    item.severity = std::move(severity);
    item.title = std::move(title);
    item.file = file;
    item.line = 7;
    item.domain = std::move(domain);
    item.fingerprint = std::move(fingerprint);
    return item;
}

// An English localisation of its own, so a test may switch its language.
inline std::unique_ptr<qevkit::L10n> englishL10n() {
    return std::make_unique<qevkit::L10n>(std::nullopt, qevkit::EnglishFloor::table(), qevkit::AppLocale::en);
}

}  // namespace crewboardtest
