#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "qevkit/directives/director/autonomous_director.h"
#include "qevkit/lanes/bus/lane_message.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/records/finding_lifecycle.h"
#include "qevkit/review/records/qev_review.h"
#include "vantorel/services/neighbours/export_neighbours.h"

namespace vantorel {

// What the hub asks of subsystems that are built elsewhere. Each hook is
// narrow and optional: an absent one is a subsystem not there yet, and the
// hub goes on without it, losing nothing it owns.
struct HubNeighbours {
    // Notifications: whether review banners may be delivered now
    // (authorisation and the configuration's switch).
    std::function<bool(const qevkit::QevConfig&)> bannerDeliveryAllowed;
    // Notifications: drains the review-notify queue once; the number of
    // requests handled. Runs on a worker thread, one drain at a time.
    // Absent: requests stay where the worker put them.
    std::function<int(bool post, const qevkit::QevConfig&)> drainReviewNotifyQueue;
    // Directives: autonomous direction and due directive notices after a
    // scan. Runs on a worker thread.
    std::function<void(const std::vector<qevkit::QevReview>& reviews)> afterScan;
    // Directives: the outcome of the last direction in this process, for
    // the directive board; any thread.
    std::function<std::optional<qevkit::AutonomousDirector::Outcome>()> lastDirection;
    // Session inbox: hands a new review to the agents; whether it was written.
    std::function<bool(const qevkit::QevReview& review, const std::vector<std::string>& watchRoots)> writeSessionInbox;
    // Session inbox: acknowledged records are consumed.
    std::function<void(const std::set<std::string>& ids, const std::vector<std::string>& watchRoots)> markInboxConsumed;
    // Team cloud: publishes a new finding after a successful inbox write.
    std::function<void(const qevkit::QevReview& review)> publishFindingToTeamCloud;
    // Notes vault: a refresh published reviews (the published list, shared).
    std::function<void(bool reviewsChanged, const std::vector<std::string>& watchRoots,
                       const std::shared_ptr<const std::vector<qevkit::QevReview>>& reviews)>
        feedNotesVault;
    // Governance log: one lifecycle transition of a finding.
    std::function<void(const std::string& findingId, qevkit::FindingLifecycle from, qevkit::FindingLifecycle to,
                       std::int64_t postureScore)>
        recordLifecycle;
    // Automatic handoff: considered after every live pass ("live-poll").
    std::function<void(const std::string& reason)> considerAutoHandoff;
    // Notifications: a new lane-bus message as a system notification.
    std::function<void(const qevkit::LaneMessage& message)> announceLaneMessage;
    // The assistant: told the sender of a new lane-bus message.
    std::function<void(const qevkit::LaneMessage& message)> tellAssistantOfLaneMessage;
    // Self-tracking of the application's own repository before a review
    // run; the run goes on in `then`, on the GUI thread.
    std::function<void(std::function<void()> then)> ensureSelfTracking;
    // The data export's, the diagnostics report's and the team-vault summary's.
    ExportNeighbours exports;
};

}  // namespace vantorel
