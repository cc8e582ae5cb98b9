#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "qevkit/foundation/discovery/project_discovery.h"
#include "vantorel/screens/ledger/findings_ledger_view.h"
#include "vantorel/screens/overview/overview_widgets.h"

namespace vantorel {

class AppState;

// One project on its own: where it lives, what its newest review says, its
// ledger lines, its decisions by drift group and its bylaw reach. Derived
// again on every change; `onBack` returns to the overview list.
class ProjectPageView : public OverviewScrollPage {
    Q_OBJECT
public:
    ProjectPageView(AppState& state, qevkit::DiscoveredProject project, std::function<void()> onBack,
                    QWidget* parent = nullptr);
    const qevkit::DiscoveredProject& project() const { return project_; }
    void rebuild() override;

private:
    QWidget* header();
    QWidget* ledgerSection();
    QWidget* decisionsSection();
    void openOnDecisions(const std::string& decisionId);

    AppState& state_;
    qevkit::DiscoveredProject project_;
    std::function<void()> onBack_;
    // The ledger's open lines outlive a rebuild.
    QPointer<FindingsLedgerView> ledger_;
    FindingsLedgerView::ViewState ledgerState_;
};

}  // namespace vantorel
