#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "ivukit/brain/context/ivu_qev_context.h"
#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "qevkit/review/records/qev_review.h"

namespace vantorel {

// The assistant's fact source over what the application last published: the
// review records and the watch roots, handed in on the GUI thread; the
// projects are found, the plain sidecars and the crew read when a sheet is
// built, off the GUI thread.
class IvuLiveContext final : public ivukit::IvuContextProviding {
public:
    struct Snapshot {
        std::shared_ptr<const std::vector<qevkit::QevReview>> reviews;
        std::vector<std::string> watchRoots;
    };

    // The crew as it is when a sheet is built; none: the crew is not read.
    using CrewReader = std::function<std::optional<ivukit::IvuQevContext::CrewInputs>()>;

    IvuLiveContext(std::string home, std::string userName, CrewReader crew)
        : home_(std::move(home)), userName_(std::move(userName)), crew_(std::move(crew)) {}

    // The crew file and company profile of the support folder, read afresh
    // for every sheet.
    static CrewReader crewIn(const std::string& supportFolder);

    // Any thread.
    void publish(Snapshot snapshot);
    ivukit::IvuFactSheet factSheet(const std::string& question) override;
    // What was last published; any thread.
    Snapshot snapshot() const;

private:
    std::string home_;
    std::string userName_;
    CrewReader crew_;
    mutable std::mutex mutex_;
    Snapshot snapshot_;
};

}  // namespace vantorel
