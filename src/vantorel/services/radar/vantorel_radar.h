#pragma once
#include <QObject>
#include <memory>
#include <mutex>

#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/radar/store/radar_store.h"

namespace vantorel {

class NavigationState;
class RadarStoreBridge;

// The application's one radar: a store over the application's own index with
// every shared source and the decisions last, made on first use (once, from
// whichever thread asks first) and kept from then on. Making it opens the
// index; nothing is read until the radar screen asks. The radar search
// (Ctrl+K) lands on the radar pane and hands the focus to its search field.
class VantorelRadar : public QObject {
    Q_OBJECT
public:
    // `scheduler` runs on the GUI thread and, with `clock`, outlives this.
    VantorelRadar(qevkit::AppPaths paths, qevkit::Scheduler& scheduler, std::shared_ptr<const qevkit::Clock> clock,
                  NavigationState& navigation, QObject* parent = nullptr);
    ~VantorelRadar() override;

    const std::shared_ptr<qevkit::RadarStore>& store();
    // GUI thread only.
    RadarStoreBridge& bridge();
    // Whether the store has been made yet.
    bool made() const;

    // The radar pane of the findings, its search field focused.
    void openSearch();

private:
    qevkit::AppPaths paths_;
    qevkit::Scheduler& scheduler_;
    std::shared_ptr<const qevkit::Clock> clock_;
    NavigationState& navigation_;
    std::once_flag once_;
    std::shared_ptr<qevkit::RadarStore> store_;
    RadarStoreBridge* bridge_ = nullptr;
};

}  // namespace vantorel
