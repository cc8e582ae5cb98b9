#pragma once
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "qevkit/directives/board/directive_board.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/notifications/policy/notification_event.h"
#include "qevkit/notifications/policy/notification_policy.h"

namespace qevkit {

class L10n;

// One announcement of a loud directive.
struct DirectiveNotice {
    std::string key;  // "<directive id>#<condition>"
    std::string directiveId;
    std::string title;
    std::string body;
    bool operator==(const DirectiveNotice&) const = default;
};

// Announces each loud directive once per condition for the life of the
// process: after every review refresh the board is read, the notices not
// yet handed out are marked under the lock and then routed and posted.
class DirectiveNotifier {
public:
    struct Collaborators {
        // Routes an event under the user's notification policy.
        std::function<NotificationRoute(const NotificationEvent& event, TimePoint now)> route;
        // Posts a banner the route let through; none: nothing is shown.
        std::function<void(const DirectiveNotice& notice, bool sound)> post;
        const L10n* l10n = nullptr;  // none: the shared one
    };

    explicit DirectiveNotifier(Collaborators collaborators) : c_(std::move(collaborators)) {}

    // Reads the board under `busRoot` and posts what is due; off the GUI thread.
    void postDue(const std::string& busRoot, TimePoint now);

    // The notices of a reading whose keys are not in `posted`, in board order.
    static std::vector<DirectiveNotice> alerts(const DirectiveBoard::Reading& reading,
                                               const std::set<std::string>& posted, const L10n& l10n);
    // The event every directive notice is routed as.
    static NotificationEvent event();

    std::set<std::string> posted() const;

private:
    Collaborators c_;
    mutable std::mutex lock_;
    std::set<std::string> posted_;
};

}  // namespace qevkit
