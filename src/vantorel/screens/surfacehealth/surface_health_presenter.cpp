/*
 * Opens the surface health sheet as a self-deleting dialog drawn from the current state and
 * redrawn on either state signal. The connections use the sheet as context, so they end when it is
 * deleted. The harness and live states are captured by reference and must outlive the sheet. The
 * inventory refresh is requested after opening, and its results arrive through
 * harnessInventoryChanged.
 */
#include "vantorel/screens/surfacehealth/surface_health_presenter.h"

#include "vantorel/screens/surfacehealth/surface_health_sheet.h"
#include "vantorel/state/harness/harness_state.h"
#include "vantorel/state/live/live_state.h"

namespace vantorel {

SurfaceHealthSheet* presentSurfaceHealthSheet(QWidget* parent, const HarnessState& harness, const LiveState& live,
                                              std::string home, const std::function<void()>& refreshInventory) {
    auto* sheet = new SurfaceHealthSheet(parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // `home` is copied into the lambda, so the caller's string need not stay alive.
    auto redraw = [sheet, &harness, &live, home] {
        sheet->setModel(SurfaceHealthModel::make(harness.harnessInventory(), live.liveUnreadableRoots(), home));
    };
    redraw();
    QObject::connect(&harness, &HarnessState::harnessInventoryChanged, sheet, redraw);
    QObject::connect(&live, &LiveState::liveUnreadableRootsChanged, sheet, redraw);
    sheet->open();
    // An empty std::function is skipped, leaving the sheet on the inventory it already has.
    if (refreshInventory) refreshInventory();
    return sheet;
}

}  // namespace vantorel
