/*
 * Builds the radar screen over the application's radar bridge and clock with the vantorel accent,
 * and forwards the navigation's evidence-search request to the radar store's focus request only
 * while the screen is visible.
 */
#include "vantorel/screens/radar/radar_pane.h"

#include "vantorel/hub/app_state.h"
#include "vantorel/screens/radar/radar_screen.h"
#include "vantorel/services/radar/radar_store_bridge.h"
#include "vantorel/services/radar/vantorel_radar.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel {

QWidget* makeRadarPane(AppState& state, QWidget* parent) {
    VantorelRadar& radar = state.radar();
    auto* screen = new RadarScreen(radar.bridge(), *state.context().clock, qevkit::VantorAccent::vantorel, parent);
    // With the screen as the connection's context, the lambda is disconnected when the screen is
    // destroyed.
    QObject::connect(&state.navigation(), &NavigationState::focusEvidenceSearchRequested, screen, [screen, &radar] {
        if (screen->isVisible()) radar.store()->requestFocus();
    });
    return screen;
}

}  // namespace vantorel
