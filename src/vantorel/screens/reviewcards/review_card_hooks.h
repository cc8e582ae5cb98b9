#pragma once
#include <functional>
#include <optional>
#include <string>

#include "qevkit/findings/cards/review_card_detail.h"

class QObject;
class QWidget;

namespace qevkit {
struct QevFindingItem;
struct QevReview;
struct SeatFinding;
}  // namespace qevkit

namespace vantorel {

// What a review card reaches beyond the state hub. Each is optional: a
// hook that is not given leaves its action or part out.
struct ReviewCardHooks {
    // The host narrows its list to a project root (the console); none on
    // hosts without a filter.
    std::function<void(const std::string& root)> onFilterProject;
    // Shows a file or folder selected in the file manager. None: the
    // desktop's (FileManager1 over D-Bus, else the containing folder).
    std::function<void(const std::string& path)> reveal;
    // Opens a finding's file at its line; `answered` gets none, or the
    // sentence saying why it did not open. None: the hub's opening (the
    // desktop's editor for the file, else its opener).
    std::function<void(const qevkit::QevFindingItem& item, const qevkit::QevReview& review,
                       std::function<void(std::optional<std::string> failure)> answered)>
        openFindingFile;
    // The text of every finding of a review for a coding agent, and where
    // copied texts go (the clipboard when none).
    std::function<std::string(const qevkit::QevReview& review)> allFindingsText;
    std::function<void(const std::string& text)> copyText;
    // The crew's owner lines of the findings shown, and how a host hears
    // that they may answer differently (the crew read again): `changed` is
    // called for as long as `receiver` lives. None: the lines never change.
    qevkit::ReviewCardDetail::OwnerLookup ownerLines;
    std::function<void(QObject* receiver, std::function<void()> changed)> followOwners;
    // The action row under one finding (copy, send to the lane, open in an
    // editor); none leaves the row out.
    std::function<QWidget*(const qevkit::SeatFinding& finding)> findingActions;
};

}  // namespace vantorel
