#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "qevkit/review/records/qev_review.h"

namespace vantorel {

// The assistant's fact source over what the application last published: the
// review records and the watch roots, handed in on the GUI thread; the
// projects are found and the plain sidecars read when a sheet is built, off
// the GUI thread.
class IvuLiveContext final : public ivukit::IvuContextProviding {
public:
    struct Snapshot {
        std::shared_ptr<const std::vector<qevkit::QevReview>> reviews;
        std::vector<std::string> watchRoots;
    };

    IvuLiveContext(std::string home, std::string userName) : home_(std::move(home)), userName_(std::move(userName)) {}

    // Any thread.
    void publish(Snapshot snapshot);
    ivukit::IvuFactSheet factSheet(const std::string& question) override;
    // What was last published; any thread.
    Snapshot snapshot() const;

private:
    std::string home_;
    std::string userName_;
    mutable std::mutex mutex_;
    Snapshot snapshot_;
};

}  // namespace vantorel
