#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/workspace/lenses/research_documents.h"
#include "qevkit/workspace/lenses/research_file_controller.h"

namespace qevkit {

// The owner of saved-searches.json.
class ResearchSavedSearchesController : public ResearchFileController<ResearchSavedSearchesDocument> {
public:
    explicit ResearchSavedSearchesController(std::string path, Now now = {})
        : ResearchFileController(std::move(path), std::move(now)) {}

    // Newest first by creation; equal times keep their order in the file.
    std::vector<ResearchSavedSearch> searches() const;
    std::optional<ResearchEmptyState> emptyState() const;

    // The search the workspace is running now; set and cleared by it.
    const std::optional<std::string>& runningSearchID() const { return runningSearchID_; }
    void setRunningSearchID(std::optional<std::string> id);

    // The query trimmed and cut to 400 characters; an empty name takes the
    // query; the name trimmed and cut to 120. Either blank: refused.
    std::optional<ResearchSavedSearch> save(const std::string& name, const std::string& query);
    bool rename(const std::string& searchID, const std::string& name);
    // The recorded run stays, so its status then speaks of the previous query.
    bool updateQuery(const std::string& searchID, const std::string& query);
    bool remove(const std::string& searchID);
    // Stamps the run (the clock's time when none is given) with the query of
    // the moment; an unavailable index records no count.
    bool recordRun(const std::string& searchID, ResearchSavedSearchOutcome outcome,
                   std::optional<std::int64_t> matchCount, std::optional<TimePoint> ranAt = std::nullopt);

private:
    bool changeText(const std::string& searchID, const std::string& text, std::size_t limit,
                    std::string ResearchSavedSearch::*field);
    std::optional<std::string> runningSearchID_;
};

// The status line of a saved search, which never passes an old count off as
// current.
namespace ResearchSavedSearchStatus {
bool isQualified(const ResearchSavedSearch& search);
std::string line(const ResearchSavedSearch& search);
}  // namespace ResearchSavedSearchStatus

}  // namespace qevkit
