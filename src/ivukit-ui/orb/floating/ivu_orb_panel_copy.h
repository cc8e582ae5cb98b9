#pragma once
#include <functional>
#include <string>

#include "ivukit/orb/placement/ivu_orb_placement.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

// The floating orb's texts, given by the host.
struct IvuOrbPanelCopy {
    std::string open;
    std::string hide;
    std::string hideWhileListening;
    std::string settings;
    std::string listening;
    std::string stopListening;
    std::function<std::string(const std::string& state)> accessibility;
    std::string position;
    std::function<std::string(ivukit::IvuOrbPlacement)> placement;
    std::string size;
    std::function<std::string(ivukit::IvuOrbSize)> sizeWord;

    static IvuOrbPanelCopy localised(const qevkit::L10n& l10n = qevkit::L10n::shared());
};

// What the orb's controls do; each runs on the GUI thread.
struct IvuOrbPanelActions {
    std::function<void()> open = [] {};
    std::function<void()> settings = [] {};
    std::function<void()> hide = [] {};
    std::function<void()> stopListening = [] {};
    std::function<void(ivukit::IvuOrbSize)> resize = [](ivukit::IvuOrbSize) {};
};

}  // namespace ivukitui
