/*
 * Builds the review tools menu from a ToolsMenuModel and routes each item to its handler in
 * Handlers. rebuild discards all earlier items and submenus and adds them anew in three sections:
 * runs and record actions, the panes, and destinations elsewhere. Each item gets an object name so
 * item() can find it later, including inside submenus. Each handler is checked before it is
 * called, so an unset one leaves its item doing nothing.
 */
#include "vantorel/screens/review/review_tools_menu.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/review/console_widgets.h"

namespace vantorel {

using qevkit::L10n;
using qevkitui::kitText;
using qevkitui::qtext;

namespace {

// Sets the object name and returns the same action, so an add call can be wrapped inline.
QAction* named(QAction* action, const QString& name) {
    action->setObjectName(name);
    return action;
}

}  // namespace

ReviewToolsMenu::ReviewToolsMenu(Handlers handlers, QWidget* parent) : QMenu(parent), handlers_(std::move(handlers)) {
    setObjectName("findings-review-tools-menu");
    setToolTipsVisible(true);
}

QAction* ReviewToolsMenu::item(const QString& name) const {
    // findChildren searches recursively, so actions inside submenus are found too. The first match
    // is returned, or null when none has the name.
    for (QAction* action : findChildren<QAction*>(name)) return action;
    return nullptr;
}

void ReviewToolsMenu::rebuild(const qevkit::ToolsMenuModel& model) {
    clear();
    // Submenus from earlier rebuilds are children of this menu and survive clear(), so they are
    // deleted here.
    qDeleteAll(findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    const L10n& l10n = L10n::shared();

    addSection(qtext(l10n.t("vl.findingsReview.run")));
    const char* allKeys[] = {"vl.qev.lastWorkAllRoots", "vl.qev.lastCommitAllRoots", "vl.qev.lastWaveAllRoots"};
    const char* projectKeys[] = {"vl.qev.lastWorkThisProject", "vl.qev.lastCommitThisProject",
                                 "vl.qev.lastWaveThisProject"};
    QMenu* all = addMenu(qtext(l10n.t("vl.qev.runAllProjects")));
    all->setObjectName("qev-run-all-menu");
    named(all->menuAction(), "qev-run-all");
    // When runs are blocked, the reason replaces the default tooltip.
    all->menuAction()->setToolTip(qtext(model.runBlocked.value_or(l10n.t("vl.qev.runsIndependentReviewOnEvery"))));
    all->menuAction()->setEnabled(model.runEnabled);
    // One item per entry of kScopes. allKeys and projectKeys must list their labels in the same
    // scope order.
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string scope(qevkit::ToolsMenuModel::kScopes[i]);
        QAction* action = named(all->addAction(qtext(l10n.t(allKeys[i]))), qtext("qev-run-" + scope));
        connect(action, &QAction::triggered, this, [this, scope] {
            // The all-projects items pass no root, while the project items below pass
            // model.projectRoot.
            if (handlers_.run) handlers_.run(scope, std::nullopt);
        });
    }
    if (model.runBlocked) {
        // Said where the runs are, not only in a tooltip a disabled item never shows.
        QAction* reason = named(addAction(qtext(*model.runBlocked)), "qev-run-blocked");
        reason->setEnabled(false);
    }
    // The project submenu appears only when the model gives it a title.
    if (model.projectRunTitle) {
        QMenu* project = addMenu(qtext(*model.projectRunTitle));
        project->setObjectName("qev-run-project-menu");
        named(project->menuAction(), "qev-run-project");
        project->menuAction()->setToolTip(
            qtext(model.runBlocked.value_or(l10n.t("vl.qev.runIndependentReviewOnThis"))));
        project->menuAction()->setEnabled(model.runEnabled);
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string scope(qevkit::ToolsMenuModel::kScopes[i]);
            QAction* action =
                named(project->addAction(qtext(l10n.t(projectKeys[i]))), qtext("qev-run-project-" + scope));
            // The root is copied into the lambda, so a click runs on the project of this rebuild
            // even after the model is gone.
            connect(action, &QAction::triggered, this, [this, scope, root = model.projectRoot] {
                if (handlers_.run) handlers_.run(scope, root);
            });
        }
    }
    connect(named(addAction(qtext(l10n.t("vl.qev.refresh"))), "qev-refresh"), &QAction::triggered, this, [this] {
        if (handlers_.refresh) handlers_.refresh();
    });
    QAction* ack = named(addAction(qtext(model.ackTitle)), "qev-ack-all");
    ack->setToolTip(qtext(model.ackHelp));
    // Disabled with nothing to acknowledge. The ids and the posture score are captured as they are
    // at this rebuild.
    ack->setEnabled(!model.ackTargets.empty());
    connect(ack, &QAction::triggered, this, [this, ids = model.ackTargets, score = model.postureScore] {
        if (handlers_.ackAll) handlers_.ackAll(ids, score);
    });

    addSection(qtext(l10n.t("vl.findingsReview.howReviewRuns")));
    for (qevkit::ConsolePane pane : model.paneItems) {
        QAction* action =
            named(addAction(qtext(qevkit::title(pane))), qtext("qev-pane-" + std::string(rawValue(pane))));
        connect(action, &QAction::triggered, this, [this, pane] {
            if (handlers_.openPane) handlers_.openPane(pane);
        });
    }

    addSection(qtext(l10n.t("vl.findingsReview.elsewhere")));
    QMenu* lanes = addMenu(qtext(l10n.t("vl.qev.sendToLane")));
    lanes->setObjectName("qev-send-to-lane-menu");
    named(lanes->menuAction(), "qev-send-to-lane");
    lanes->menuAction()->setToolTip(qtext(l10n.t("vl.qev.composeAMessageToAnother")));
    // With no lane list, the submenu holds one disabled item saying the lane bus is not available.
    // An empty list leaves the submenu empty.
    if (!model.lanes) {
        QAction* none = lanes->addAction(qtext(l10n.t("vl.qev.laneBusNotAvailable")));
        none->setObjectName("qev-lane-bus-unavailable");
        none->setEnabled(false);
    } else {
        for (const std::string& lane : *model.lanes) {
            QAction* action = named(lanes->addAction(qtext(lane)), qtext("qev-lane-" + lane));
            connect(action, &QAction::triggered, this, [this, lane] {
                if (handlers_.composeTo) handlers_.composeTo(lane);
            });
        }
    }
    connect(named(addAction(qtext(l10n.t("vl.qev.addFolder"))), "qev-add-folder"), &QAction::triggered, this, [this] {
        if (handlers_.addFolder) handlers_.addFolder();
    });
    connect(named(addAction(qtext(l10n.t("vl.findingsReview.settings"))), "qev-open-settings-export"),
            &QAction::triggered, this, [this] {
                if (handlers_.openSettings) handlers_.openSettings();
            });
}

}  // namespace vantorel
