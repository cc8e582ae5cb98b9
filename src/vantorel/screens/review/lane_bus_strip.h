#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/lanes/bus/lane_message.h"

namespace vantorel {

// The unread lane messages, newest first: who sent what to which lane, when
// and where its file lies, with open and done. Three while collapsed. The
// note that a done mark was not saved shows under the rows. Nothing is drawn
// without messages. Object names: "findings-lanebus-strip",
// "findings-lanebus-count", "lanebus-row", "lanebus-open-<id>",
// "lanebus-done-<id>", "lanebus-done-not-saved", "findings-lanebus-show-all".
class LaneBusStrip : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const qevkit::LaneMessage&)> open;
        std::function<void(const qevkit::LaneMessage&)> done;
        std::function<void()> dismissNote;
        std::function<void()> toggleShowAll;
    };
    struct Content {
        std::vector<qevkit::LaneMessage> messages;
        std::optional<std::string> doneNotSaved;
        bool showAll = false;
        std::string home;  // the lane bus lives below it
    };
    LaneBusStrip(const Content& content, Actions actions, QWidget* parent = nullptr);

    // Why a message file may not be opened from here: outside the lane bus,
    // a link, or not a plain file. None when it may.
    static std::optional<std::string> openRefusal(const std::string& path, const std::string& home);
};

}  // namespace vantorel
