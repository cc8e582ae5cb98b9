#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "qevkit/crew/store/company_profile_store.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/review/plain/qev_plain_sidecar.h"
#include "qevkit/review/records/qev_review.h"

namespace ivukit {

// Builds the fact sheet from what lies on disk: the projects found, their
// review records, the crew. Nothing is estimated: a value that was not
// measured stays empty. `build` reads nothing itself, only through `plain`.
namespace IvuQevContext {

using PlainReader = std::function<qevkit::QevPlainExplanation::Loaded(const qevkit::QevReview&)>;

struct CrewInputs {
    qevkit::crew::CrewStore::Reading reading;
    std::optional<qevkit::crew::CrewCompanyLine> company;
};

// The crew file and the company line as they are now; a profile that is
// missing or unreadable gives no company line.
CrewInputs readCrew(const qevkit::crew::CrewStore& crew, const qevkit::crew::CompanyProfileStore& profile);

struct TopChoice {
    IvuFactSheet::TopFinding top;
    qevkit::QevFindingItem item;
};

IvuFactSheet build(const std::vector<qevkit::DiscoveredProject>& projects,
                   const std::vector<qevkit::QevReview>& reviews, std::string_view userName, std::string_view home,
                   const PlainReader& plain, const std::optional<CrewInputs>& crew,
                   std::chrono::system_clock::time_point now);

// The one standardising of a root every project id and record group uses.
std::string standardRoot(std::string_view path, std::string_view home);
// 16 lower-case hex digits of the SHA-256 of the standardised root.
std::string projectId(std::string_view standardisedRoot);
// "home folder" for the home folder or a folder named as the login; else the
// name with "/" and "~" as blanks.
std::string redactedName(std::string_view name, std::string_view root, std::string_view userName,
                         std::string_view home);

// `records` are one project's reviews, borrowed: the list they point into
// outlives the call.
std::optional<TopChoice> chosenTopFinding(const std::vector<const qevkit::QevReview*>& records,
                                          const qevkit::QevReview& newest, std::string_view userName,
                                          const PlainReader& plain);
std::optional<std::string> admitted(std::string_view line, const qevkit::QevFindingItem& finding,
                                    const qevkit::QevReview& review, std::string_view userName);
std::optional<std::string> fileName(const std::optional<std::string>& file, std::string_view userName);

IvuCrewFacts crewFacts(const CrewInputs& inputs,
                       const std::vector<std::pair<std::string, qevkit::QevFindingItem>>& tops,
                       std::chrono::system_clock::time_point now);

}  // namespace IvuQevContext

}  // namespace ivukit
