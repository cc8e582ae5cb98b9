#include "vantorel/shell/app/ivu_console_wiring.h"

#include <pwd.h>
#include <unistd.h>

#include <QObject>
#include <mutex>
#include <vector>

#include "qevkit/foundation/core/name_table.h"
#include "ivukit/console/facts/ivu_console_facts.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/navigation/sidebar_item.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

std::string loginName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return {};
}

namespace {

// The account's full name, as the password database gives it (the first
// comma-separated field).
std::string ivuWiringFullName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_gecos)
        return {};
    std::string gecos = found->pw_gecos;
    return gecos.substr(0, gecos.find(','));
}

// The decisions as last published, for fact sheets built on any thread.
struct IvuWiringDecisions {
    std::mutex mutex;
    std::vector<qevkit::DecisionRecord> decisions;
    bool scanned = false;
};

}  // namespace

IvuConsoleAttachment ivuConsoleAttachment(AppState& state, std::function<void()> bringForward) {
    IvuConsoleAttachment attachment;
    auto decisions = std::make_shared<IvuWiringDecisions>();
    auto take = [&state, weak = std::weak_ptr<IvuWiringDecisions>(decisions)] {
        auto held = weak.lock();
        if (!held) return;
        std::lock_guard guard(held->mutex);
        held->decisions = state.decisions().registry().decisions;
        held->scanned = state.decisions().scanned();
    };
    take();
    QObject::connect(&state.decisions(), &DecisionsState::changed, &state.decisions(), take);
    attachment.consoleFacts = [decisions, home = state.context().paths.home, user = loginName(),
                               full = ivuWiringFullName()] {
        ivukit::IvuConsoleFactsInput input;
        {
            std::lock_guard guard(decisions->mutex);
            input.decisions = decisions->decisions;
            input.scanned = decisions->scanned;
        }
        input.userName = user;
        input.fullName = full;
        input.home = home;
        return std::optional(ivukit::consoleFacts(input));
    };
    attachment.startNotifyDrain = [&state] { state.startQevNotifyDrain(); };
    attachment.openRoute = [&state, bringForward = std::move(bringForward)](const std::string& route) {
        const std::optional<SidebarItem> item = qevkit::fromRawValue<SidebarItem>(route);
        if (!item) return;
        state.navigation().setSidebarSelection(*item);
        if (bringForward) bringForward();
    };
    return attachment;
}

std::function<void(const qevkit::QevNotifyQueue::Item&)> ivuDropHandOver(IvuHost& host) {
    return
        [&host](const qevkit::QevNotifyQueue::Item& item) { host.yield(ivukit::IvuHostEvent::drop(ivuDropOf(item))); };
}

void tellIvuHostOfLaneMessages(HubNeighbours& neighbours, IvuHost& host) {
    neighbours.tellAssistantOfLaneMessage = [&host](const qevkit::LaneMessage& message) {
        host.yield(ivukit::IvuHostEvent::lane(message.sender));
    };
}

void feedIvuLiveContext(AppState& state, const std::shared_ptr<IvuLiveContext>& context) {
    auto publish = [&state, weak = std::weak_ptr<IvuLiveContext>(context)] {
        if (auto live = weak.lock())
            live->publish({state.reviews().sharedReviews(), state.configuration().qevConfig().watchRoots});
    };
    publish();
    QObject::connect(&state.reviews(), &ReviewsState::qevReviewsChanged, &state.reviews(), publish);
    QObject::connect(&state.configuration(), &ConfigurationState::qevConfigChanged, &state.configuration(), publish);
}

}  // namespace vantorel
