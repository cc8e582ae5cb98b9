#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qevkit/crew/desk/crew_desk.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_finding_item.h"

namespace ivukit {

// The owner line of one finding card: who owns the finding and how it got
// there, or why no one does.
struct CrewOwnerLineFace {
    std::string owner;
    std::optional<std::string> route;
    bool refused = false;
    bool operator==(const CrewOwnerLineFace&) const = default;
};

// One entry per finding, in order; an absent entry shows no line.
using CrewOwnerLineFaces = std::vector<std::optional<CrewOwnerLineFace>>;

namespace CrewOwnerLine {

std::optional<CrewOwnerLineFace> face(const qevkit::crew::CrewOwnership& answer,
                                      const qevkit::L10n& l10n = qevkit::L10n::shared());
CrewOwnerLineFaces faces(const std::vector<qevkit::QevFindingItem>& findings,
                         const qevkit::crew::CrewStore::Reading& reading, std::chrono::system_clock::time_point at,
                         const qevkit::L10n& l10n = qevkit::L10n::shared());

}  // namespace CrewOwnerLine

// The lines of the last 64 lists of findings asked for, least recently used
// first, so a screen drawn again does not route and judge every finding
// again. No lock: for the GUI thread only.
class CrewOwnerLineMemo {
public:
    static constexpr std::size_t kCapacity = 64;

    explicit CrewOwnerLineMemo(const qevkit::L10n& l10n = qevkit::L10n::shared()) : l10n_(l10n) {}

    // What CrewOwnerLine::faces gives, from the memo when it holds the same
    // findings, crew reading and language. The time is not part of the key.
    CrewOwnerLineFaces faces(const std::vector<qevkit::QevFindingItem>& findings,
                             const qevkit::crew::CrewStore::Reading& reading, std::chrono::system_clock::time_point at);

    std::size_t size() const { return kept_.size(); }
    // How many lists were worded afresh (each asked a desk).
    std::size_t computed() const { return computed_; }

private:
    // Compared field by field in this order: the findings differ most often
    // between entries, the crew hardly ever.
    struct Key {
        std::vector<qevkit::crew::CrewFindingRef> refs;
        qevkit::AppLocale locale{};
        qevkit::crew::CrewStore::Reading reading;
        bool operator==(const Key&) const = default;
    };
    const qevkit::L10n& l10n_;
    std::vector<std::pair<Key, CrewOwnerLineFaces>> kept_;
    std::size_t computed_ = 0;
};

}  // namespace ivukit
