#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qevkit/team/enrolment/team_enrolment_reading.h"

namespace qevkit {

// The profile tab and the tray's profile menu, decided from one enrolment
// reading; neither reads the credential nor calls the network.
namespace ProfilePane {

struct Face {
    std::string title;  // "Signed in on this computer", "Not signed in", the unreadable line
    std::string body;
    std::string devices;
    std::string credential;
    bool solidBadge = false;  // with the person symbol
    bool showsSignOut = false;
    bool showsSignInCard = false;
    bool signInEnabled = false;
    bool operator==(const Face&) const = default;
};

Face face(const TeamEnrolmentReading& reading);

// The settings tab a menu entry asks for before it opens the window.
enum class MenuTab { none, profile, teamCloud };
struct MenuEntry {
    std::string objectId;
    std::string titleKey;
    MenuTab tab = MenuTab::none;
    bool separatorBefore = false;
    bool operator==(const MenuEntry&) const = default;
};
// "Profile…" or "Sign in with an invite…", "Settings…", and "Sign out…"
// while any team's credentials are kept.
std::vector<MenuEntry> menuEntries(const TeamEnrolmentReading& reading, std::int64_t vaultTeamCount);
// The filled person symbol while any team's credentials are kept.
inline bool menuIconFilled(std::int64_t vaultTeamCount) { return vaultTeamCount >= 1; }

}  // namespace ProfilePane

}  // namespace qevkit
