#pragma once
#include <string>
#include <vector>

#include "qevkit/history/records/journey_records.h"

// The Markdown brief a fresh agent session is handed: one project's resume
// brief, or the journey across all projects. Pure functions of the records
// and the language; the tool's texts go in as received.
namespace qevkit::history::KestruneJourneyBrief {

std::string markdown(const KestruneResume& resume, const std::string& version);
std::string crossProjectMarkdown(const std::vector<KestruneJourneyEntry>& entries, const std::string& version);

}  // namespace qevkit::history::KestruneJourneyBrief
