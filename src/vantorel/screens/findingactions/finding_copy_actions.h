#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "qevkit/findings/actions/finding_action_row.h"

class QHBoxLayout;
class QMenu;

namespace qevkitui {
class VantorAdaptiveActionBar;
}

namespace vantorel {

// The row of actions under one finding, drawn from its plain model: the
// full row (titled buttons, 6 px apart) while it fits, else the compact row
// (icon buttons, 4 px apart). Both forms share the row's Copied mark.
// Object names: "finding-actions" with "finding-actions-full" and
// "finding-actions-compact", each holding "finding-action-agent",
// "finding-action-place", "finding-action-lane" and "finding-action-open";
// the open menu is "finding-open-menu" with one "finding-open-<editor>"
// action per editor.
class FindingCopyActions : public QWidget {
    Q_OBJECT
public:
    // `open` carries the chosen editor's plan out.
    FindingCopyActions(qevkit::FindingActionRow row, std::function<void(const qevkit::FindingOpenPlan&)> open,
                       QWidget* parent = nullptr);

    const qevkit::FindingActionRow& row() const { return row_; }
    qevkitui::VantorAdaptiveActionBar* bar() const { return bar_; }
    // The open menu of the form shown now; none when the row has none.
    QMenu* openMenu() const;

private:
    QWidget* buildForm(bool compact);
    void press(qevkit::FindingCopied key);
    void rebuild();

    qevkit::FindingActionRow row_;
    std::function<void(const qevkit::FindingOpenPlan&)> open_;
    QHBoxLayout* layout_;
    qevkitui::VantorAdaptiveActionBar* bar_ = nullptr;
};

}  // namespace vantorel
