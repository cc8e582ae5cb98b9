#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "qevkit/review/eventbus/qev_event_lane.h"

namespace qevkit {

// One event of the review event bus: one of seven cases, each with its
// payload. Equal when case and payload are equal.
struct QevEventType {
    struct FindingCreated {
        std::string id, severity, project;
        bool operator==(const FindingCreated&) const = default;
    };
    struct FindingUpdated {
        std::string id, severity, project;
        bool operator==(const FindingUpdated&) const = default;
    };
    // from and to are lifecycle raw values ("CREATED", ...).
    struct FindingLifecycleChanged {
        std::string id, from, to;
        bool operator==(const FindingLifecycleChanged&) const = default;
    };
    struct PostureChanged {
        std::int64_t previousScore = 0;
        std::int64_t newScore = 0;
        std::optional<std::string> triggerFindingId;
        bool operator==(const PostureChanged&) const = default;
    };
    // scanType "fs:<record file name>" for a record a folder watcher saw.
    struct ScanCompleted {
        std::string scanType;
        std::int64_t findingsCount = 0;
        bool operator==(const ScanCompleted&) const = default;
    };
    struct ProjectAdded {
        std::string projectId;
        bool operator==(const ProjectAdded&) const = default;
    };
    struct ProjectRemoved {
        std::string projectId;
        bool operator==(const ProjectRemoved&) const = default;
    };
    using Value = std::variant<FindingCreated, FindingUpdated, FindingLifecycleChanged, PostureChanged, ScanCompleted,
                               ProjectAdded, ProjectRemoved>;

    Value value;

    static QevEventType findingCreated(std::string id, std::string severity, std::string project);
    static QevEventType findingUpdated(std::string id, std::string severity, std::string project);
    static QevEventType findingLifecycle(std::string id, std::string from, std::string to);
    static QevEventType postureChanged(std::int64_t previousScore, std::int64_t newScore,
                                       std::optional<std::string> triggerFindingId);
    static QevEventType scanCompleted(std::string scanType, std::int64_t findingsCount);
    static QevEventType projectAdded(std::string projectId);
    static QevEventType projectRemoved(std::string projectId);

    // What makes two publishes the same event ("created:<project>:<id>:<severity>", ...).
    std::string dedupeFingerprint() const;
    // HIGH and CRITICAL findings, lifecycle and posture events go at once.
    QevEventLane preferredLane() const;

    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value);
    }

    bool operator==(const QevEventType&) const = default;
};

}  // namespace qevkit
