/*
 * Holds the application's radar store, opened lazily, and its GUI bridge, and turns the
 * navigation's radar search request into a focus request on the store. The bridge is made on the
 * first bridge() call as a Qt child of this object, and making it opens the store if nothing has
 * yet.
 */
#include "vantorel/services/radar/vantorel_radar.h"

#include "vantorel/services/radar/radar_store_bridge.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel {

VantorelRadar::VantorelRadar(qevkit::AppPaths paths, qevkit::Scheduler& scheduler,
                             std::shared_ptr<const qevkit::Clock> clock, NavigationState& navigation, QObject* parent)
    : QObject(parent),
      paths_(std::move(paths)),
      scheduler_(scheduler),
      clock_(std::move(clock)),
      navigation_(navigation) {
    // Ctrl+K and the Go menu ask the navigation; the focus goes with it.
    connect(&navigation_, &NavigationState::radarSearchRequested, this, [this] { store()->requestFocus(); });
}

VantorelRadar::~VantorelRadar() = default;

const std::shared_ptr<qevkit::RadarStore>& VantorelRadar::store() {
    // call_once makes callers that arrive at the same time wait until the one open finishes; later
    // calls return the same pointer.
    std::call_once(once_, [this] {
        store_ = qevkit::RadarStore::open(paths_, qevkit::RadarStore::sharedSources(paths_), scheduler_, *clock_);
    });
    return store_;
}

bool VantorelRadar::made() const { return store_ != nullptr; }

RadarStoreBridge& VantorelRadar::bridge() {
    if (!bridge_) bridge_ = new RadarStoreBridge(store(), this);
    return *bridge_;
}

void VantorelRadar::openSearch() { navigation_.openRadarSearch(); }

}  // namespace vantorel
