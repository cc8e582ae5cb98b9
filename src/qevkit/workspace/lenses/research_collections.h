#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qevkit/workspace/lenses/research_documents.h"
#include "qevkit/workspace/lenses/research_file_controller.h"

namespace qevkit {

// What the evidence lens currently shows of the private index: the source
// ids on its page, the digest the index holds for the selected one, and
// whether the page is known to be the whole index (only an empty page is).
struct ResearchIndexReading {
    std::set<std::string> sourceIDs;
    std::map<std::string, std::string> digests;
    bool isComplete = false;
    bool operator==(const ResearchIndexReading&) const = default;
};

// How a filed source stands against a reading.
enum class ResearchMemberStanding { inCurrentIndex, changedSinceFiled, notInCurrentIndex, notCompared };
std::string label(ResearchMemberStanding standing);

// The owner of collections.json: every change is one whole-document save,
// published only once written.
class ResearchCollectionsController : public ResearchFileController<ResearchCollectionsDocument> {
public:
    explicit ResearchCollectionsController(std::string path, Now now = {})
        : ResearchFileController(std::move(path), std::move(now)) {}

    // Most recently updated first; equal times keep their stored order.
    std::vector<ResearchCollection> collections() const;
    std::optional<ResearchEmptyState> emptyState() const;

    // The name is trimmed and cut to 120 characters; blank is refused.
    std::optional<ResearchCollection> createCollection(const std::string& name);
    // True when the collection bears the name on disk (an unchanged name is
    // not written).
    bool rename(const std::string& collectionID, const std::string& name);
    bool remove(const std::string& collectionID);
    // Files the member, replacing one with the same id in place.
    bool add(const ResearchCollectionMember& member, const std::string& collectionID);
    bool removeMember(const std::string& memberID, const std::string& collectionID);

    static ResearchMemberStanding standing(const ResearchCollectionMember& member,
                                           const std::optional<ResearchIndexReading>& reading);
};

}  // namespace qevkit
