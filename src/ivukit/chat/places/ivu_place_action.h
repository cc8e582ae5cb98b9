#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ivukit/chat/model/ivu_place_ref.h"
#include "qevkit/findings/places/finding_places.h"

namespace ivukit {

// The button an answer offers for a place it names: open the file in an
// editor at the line, show it in the file manager, or say why it cannot.
struct IvuPlaceAction {
    std::string label;
    std::string help;
    bool enabled = false;
    std::function<void()> perform;

    // Runs an open plan (the application's opening service).
    using Performer = std::function<void(const qevkit::FindingOpenPlan&)>;
    // None without a resolved place; a refused plan is a disabled action
    // whose help says why. `app` names this application in the help.
    static std::optional<IvuPlaceAction> of(const std::optional<qevkit::FindingPlaces::Resolved>& resolved,
                                            const std::string& app, Performer performer);
};

// What the host gives the chat: the action for a place, or none when the
// place names no file the reviews know. Answers through `done`, on the GUI
// thread, possibly later.
using IvuPlaceOpener = std::function<void(const IvuPlaceRef&, std::function<void(std::optional<IvuPlaceAction>)> done)>;

}  // namespace ivukit
