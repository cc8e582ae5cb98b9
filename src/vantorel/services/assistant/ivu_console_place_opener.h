#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/chat/places/ivu_place_action.h"
#include "qevkit/findings/places/finding_places.h"
#include "qevkit/review/records/qev_review.h"
#include "vantorel/services/assistant/ivu_console_places.h"
#include "vantorel/services/assistant/ivu_live_context.h"

namespace vantorel {

// The files a place in an answer may refer to: what the findings name in
// the reviews the application last published (those of its configured
// roots), and in the reviews of each root that only the shared watch list
// names, which `scan` reads now. `shared` is none when that list is missing
// or unreadable. Off the GUI thread.
std::vector<qevkit::FindingPlaceCandidate> ivuPlaceCandidates(
    const IvuLiveContext::Snapshot& published, const std::optional<std::vector<std::string>>& shared,
    const std::function<std::vector<qevkit::QevReview>(const std::vector<std::string>& roots)>& scan,
    const std::string& home);

// The chat's place opener over `places`: a place no finding names gives no
// action; a resolved one the action that opens it through `perform` (the
// finding actions' opening), or a disabled one saying why it cannot.
ivukit::IvuPlaceOpener ivuPlaceOpener(std::shared_ptr<IvuConsolePlaces> places, std::string app,
                                      ivukit::IvuPlaceAction::Performer perform);

}  // namespace vantorel
