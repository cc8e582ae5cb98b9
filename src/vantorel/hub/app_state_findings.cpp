// The hub's side of findings' files: one opener for the application.
#include "vantorel/hub/app_state.h"
#include "vantorel/services/opening/finding_opening.h"

namespace vantorel {

FindingOpening& AppState::findingOpening() {
    if (!findingOpening_)
        findingOpening_ = std::make_unique<FindingOpening>(FindingOpening::fromEnvironment(context_.paths.home));
    return *findingOpening_;
}

void AppState::openQevFindingFile(const qevkit::QevFindingItem& finding, const qevkit::QevReview& review,
                                  std::function<void(std::optional<std::string> failure)> answered) {
    findingOpening().openFindingFile(finding, review, std::move(answered));
}

}  // namespace vantorel
