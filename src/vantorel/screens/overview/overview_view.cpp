/*
 * Switches the home area between the overview list and one project's page, depending on the hub's
 * open project and the current snapshot. choose() is the only switch: it deletes whichever child
 * exists and builds the new one, so each list starts with fresh flags. The constructor, a change
 * of open project, and a snapshot arriving while no project page exists all call it. Discovery
 * runs when the list is shown, after returning from a project while visible, and when the watch
 * roots change with the list on screen.
 */
#include "vantorel/screens/overview/overview_view.h"

#include <QVBoxLayout>

#include "qevkit/overview/home/project_page.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/overview/overview_page.h"
#include "vantorel/screens/overview/project_page_view.h"
#include "vantorel/services/overview/overview_refresh_service.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/overview/overview_state.h"

namespace vantorel {

OverviewView::OverviewView(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName("overview-view");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    connect(&state_.overview(), &OverviewState::openProjectChanged, this, &OverviewView::choose);
    // A project opened before discovery found it opens once it is there.
    connect(&state_.overview(), &OverviewState::snapshotChanged, this, [this] {
        if (!projectPage_ && state_.overview().openProject()) choose();
    });
    connect(&state_.configuration(), &ConfigurationState::qevConfigChanged, this, [this] {
        // Skipped while a project page is shown or the view is hidden, so a hidden list never
        // starts discovery here.
        if (page_ && isVisible())
            state_.overviewRefresh().refreshIfRootsChanged(state_.configuration().qevConfig().watchRoots);
    });
    choose();
}

void OverviewView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the list refreshes on show; a project page starts nothing.
    if (page_) refreshList();
}

void OverviewView::refreshList() { state_.overviewRefresh().refresh(state_.configuration().qevConfig().watchRoots); }

void OverviewView::choose() {
    const auto project = qevkit::OverviewScreen::openProject(
        state_.overview().snapshot(), state_.overview().openProject(), state_.context().paths.home);
    const bool wasProject = projectPage_ != nullptr;
    if (projectPage_) {
        projectPage_->hide();
        // Deleted on the next event-loop turn, because choose() can run inside the project page's
        // own close callback through openProjectChanged, and deleting it at once would free the
        // widget whose code is still running.
        projectPage_->deleteLater();
        projectPage_ = nullptr;
    }
    if (page_) {
        page_->hide();
        page_->deleteLater();
        page_ = nullptr;
    }
    if (project) {
        projectPage_ =
            new ProjectPageView(state_, *project, [this] { state_.overview().setOpenProject(std::nullopt); });
        column_->addWidget(projectPage_);
        return;
    }
    // A new list each time: its flags start false again.
    page_ = new OverviewPage(state_);
    column_->addWidget(page_);
    // A list made while visible gets no showEvent of its own, so discovery is started here; the
    // first list made in the constructor waits for showEvent instead.
    if (wasProject && isVisible()) refreshList();
}

QWidget* makeOverviewDestination(AppState& state) { return new OverviewView(state); }

}  // namespace vantorel
