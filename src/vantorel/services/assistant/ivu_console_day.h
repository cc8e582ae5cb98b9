#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ivukit/daybrief/brief/ivu_day.h"
#include "qevkit/foundation/core/clock.h"

class QObject;

namespace vantorel {

// Reads the day brief for the console's day sheet: the note and the board
// read by `worker` off the GUI thread, the day handed to `deliver` on the
// GUI thread while `receiver` lives. Each call reads afresh.
using IvuConsoleDayRead = std::function<void(QObject* receiver, std::function<void(ivukit::IvuDay)> deliver)>;

struct IvuConsoleDayParts {
    std::shared_ptr<const qevkit::Clock> clock;
    std::function<void(std::function<void()>)> worker;
    std::string vaultRoot;  // the notes vault's root
    std::string busRoot;    // <home>/.tessary/lane-bus
};

IvuConsoleDayRead ivuConsoleDayReader(IvuConsoleDayParts parts);

}  // namespace vantorel
