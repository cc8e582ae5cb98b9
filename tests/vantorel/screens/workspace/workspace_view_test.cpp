// The evidence pane offscreen over a temporary index of the test's checkout:
// the lens bar, the search, selection and the inspector, a bounded run
// recorded and listed, filing through the router, the collections and
// saved-searches lenses by their identifiers, the loading and error states
// with a retry, and renders of every lens in both appearances.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "support/hub/hub_test_support.h"
#include "support/widget_render.h"
#include "vantorel/screens/findings/destination_assembly.h"
#include "vantorel/screens/findings/findings_destination.h"
#include "vantorel/screens/workspace/workspace_evidence_list.h"
#include "vantorel/screens/workspace/workspace_view.h"
#include "vantorel/services/workspace/workspace_data_service.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/workspace/workspace_state.h"

namespace {

using Kind = qevkit::WorkspaceSnapshot::LoadState::Kind;

// The checkout the workspace indexes, with a few files.
void writeCheckout() {
    // The checkout sits under the test home as "vantorel" and holds three files. The searches
    // below for "bylaw" and "readme" depend on these names and contents.
    const std::string checkout = testsupport::TestEnv::current().home + "/vantorel";
    testsupport::writeFile(checkout + "/README.md", "Vantorel evidence readme");
    testsupport::writeFile(checkout + "/docs/bylaw.md", "bylaw receipt notes");
    testsupport::writeFile(checkout + "/src/main.cpp", "int main() { return 0; }");
}

// A workspace pane over a fresh hub state, 1280 by 860. The destructor destroys the view first,
// then waits for the data controller to stop loading, so no refresh is still running when the hub
// goes away.
struct PaneFixture {
    hubtest::Hub hub;
    vantorel::AppState* state = nullptr;
    std::unique_ptr<vantorel::WorkspaceView> view;

    PaneFixture() {
        writeCheckout();
        state = &hub.make();
        // makeWorkspacePane returns a QWidget, and the cast relies on that widget being a
        // WorkspaceView.
        view.reset(static_cast<vantorel::WorkspaceView*>(vantorel::makeWorkspacePane(*state, nullptr)));
        view->resize(1280, 860);
    }
    ~PaneFixture() {
        view.reset();
        hubtest::waitUntil([&] { return !state->workspaceData().controller().isLoading(); });
    }
    const qevkit::WorkspaceSnapshot& snapshot() const { return state->workspace().snapshot(); }
    // True once the controller is idle and the snapshot has left the loading state. It returns
    // false if waitUntil gives up first.
    bool settled() {
        return hubtest::waitUntil(
            [&] { return !state->workspaceData().controller().isLoading() && snapshot().state.kind != Kind::loading; });
    }
    // Looks a child up by object name and type; the result is null when no child of that type has
    // that name.
    template <class W = QWidget>
    W* part(const QString& name) const {
        return view->findChild<W*>(name);
    }
    // Lenses are QActions named workspace-lens-<raw>. Running the event loop after trigger lets
    // the view switch pages before the caller checks.
    void lens(const char* raw) {
        auto* action = view->findChild<QAction*>(QString("workspace-lens-") + raw);
        ASSERT_TRUE(action) << raw;
        action->trigger();
        QCoreApplication::processEvents();
    }
    // Fails the test instead of clicking when the button is missing or disabled, so no test
    // presses a button a user could not.
    void click(const QString& name) {
        auto* button = part<QAbstractButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
        QCoreApplication::processEvents();
    }
};

TEST(WorkspaceViewTest, LensesSearchSelectionAndResearch) {
    PaneFixture pane;
    pane.view->show();
    // Waits for the first index of the checkout before any part is inspected.
    ASSERT_TRUE(pane.settled());
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.snapshot().state.kind, Kind::ready);
    for (const char* name : {"workspace-root", "workspace-evidence-pane", "workspace-search", "workspace-lens-bar",
                             "workspace-lens-menu", "workspace-project-tabs", "workspace-evidence-toolbar",
                             "workspace-evidence-list", "workspace-provenance-inspector", "workspace-telemetry-strip",
                             "workspace-telemetry-cpu", "workspace-tab-keyQuestions"})
        EXPECT_TRUE(pane.view->objectName() == name || pane.part(name)) << name;

    // The lens bar switches among the four lenses; the header stays.
    const std::pair<const char*, const char*> lenses[] = {{"collections", "research-collections"},
                                                          {"savedSearches", "research-saved-searches"},
                                                          {"researchRuns", "research-runs"},
                                                          {"evidence", "workspace-evidence-list"}};
    // For each lens, the navigation state's raw value must equal the action's suffix and its page
    // must be visible. The project tabs show just on the evidence lens, and the search field stays
    // visible throughout.
    for (const auto& [raw, shown] : lenses) {
        pane.lens(raw);
        EXPECT_EQ(std::string(qevkit::rawValue(pane.state->navigation().researchLens())), raw);
        auto* widget = pane.part(shown);
        ASSERT_TRUE(widget) << shown;
        EXPECT_TRUE(widget->isVisible()) << shown;
        EXPECT_EQ(pane.part("workspace-project-tabs")->isVisible(), std::string(raw) == "evidence") << raw;
        EXPECT_TRUE(pane.part("workspace-search")->isVisible());
    }

    // A search runs on return, not while typing.
    auto* search = pane.part<QLineEdit>("workspace-search");
    search->setText("bylaw");
    emit search->textEdited("bylaw");
    // textEdited alone leaves the query empty, and the search starts only on returnPressed.
    EXPECT_EQ(pane.snapshot().query, "");
    emit search->returnPressed();
    ASSERT_TRUE(hubtest::waitUntil([&] { return pane.snapshot().query == "bylaw"; }));
    ASSERT_TRUE(pane.settled());
    // Searching "bylaw" leaves a single group.
    EXPECT_EQ(pane.snapshot().groups.size(), 1u);

    // Selecting a row fills the inspector.
    auto* list = pane.part<vantorel::WorkspaceEvidenceList>("workspace-evidence-list");
    ASSERT_TRUE(list);
    // press takes the row's object name, which is built from the item id.
    ASSERT_TRUE(list->press("workspace-evidence-" + QString::fromStdString(pane.snapshot().groups[0].items[0].id)));
    ASSERT_TRUE(hubtest::waitUntil([&] { return pane.snapshot().selectedEvidence.has_value(); }));
    QCoreApplication::processEvents();
    auto* inspector = pane.part("workspace-provenance-inspector");
    EXPECT_TRUE(inspector->findChild<QWidget*>("workspace-provenance-fields"));
    EXPECT_EQ(inspector->findChild<QLabel*>("workspace-provenance-headline")->text(), "Unverified observation");
    // Selecting an observed source fills the headline and a 64-character digest.
    EXPECT_EQ(inspector->findChild<QPlainTextEdit*>("workspace-provenance-digest")->toPlainText().size(), 64);

    // A group collapses by its header and stays so.
    const QString group = "workspace-group-" + QString::fromStdString(pane.snapshot().groups[0].id);
    ASSERT_TRUE(list->press(group));
    // Collapsing the only group leaves just its header row. The second press expands it again so
    // later steps see the items.
    EXPECT_EQ(list->model()->rowCount(), 1);
    ASSERT_TRUE(list->press(group));

    // A bounded run is recorded and the research-runs lens lists it.
    pane.part<QAbstractButton>("workspace-run-research")->click();  // its answer waits for the event loop
    // Straight after the click, before the event loop runs, the view is already marked running and
    // the button is disabled.
    EXPECT_TRUE(pane.view->viewState().researchRunning);
    EXPECT_FALSE(pane.part("workspace-run-research")->isEnabled());
    ASSERT_TRUE(hubtest::waitUntil([&] { return !pane.view->viewState().researchRunning; }));
    ASSERT_EQ(pane.view->researchRuns().runs().size(), 1u);
    const auto run = pane.view->researchRuns().runs().front();
    ASSERT_TRUE(run.receipt);
    EXPECT_EQ(*pane.view->viewState().researchMessage,
              "Read-only run completed · 1 source digests · kept in Research Runs");
    EXPECT_TRUE(pane.part("workspace-research-message")->isVisible());
    pane.lens("researchRuns");
    EXPECT_TRUE(pane.part(QString::fromStdString("research-run-" + run.id)));
    EXPECT_TRUE(pane.part(QString::fromStdString("research-run-details-" + run.id)));
    // Clearing the history takes two presses.
    pane.click("research-runs-clear");
    EXPECT_EQ(pane.view->researchRuns().runs().size(), 1u);
    EXPECT_EQ(pane.part<QPushButton>("research-runs-clear")->text(), "Clear for good?");
    pane.click("research-runs-clear");
    EXPECT_TRUE(pane.view->researchRuns().runs().empty());
    EXPECT_TRUE(pane.part("research-empty-none"));

    // The Find command moves the focus into the search field.
    pane.lens("evidence");
    // Focus is put on the research button first, so the wait below proves that focusEvidenceSearch
    // moved it.
    pane.part("workspace-run-research")->setFocus();
    pane.state->navigation().setSidebarSelection(vantorel::SidebarItem::findings);
    pane.state->navigation().focusEvidenceSearch();
    EXPECT_TRUE(hubtest::waitUntil([&] { return pane.view->window()->focusWidget() == pane.view->searchField(); }));

    // The radar search puts the lens back on evidence.
    pane.lens("collections");
    // Opening the radar search from the collections lens switches it back to evidence.
    pane.state->navigation().openRadarSearch();
    EXPECT_EQ(pane.state->navigation().researchLens(), vantorel::ResearchLens::evidence);
}

TEST(WorkspaceViewTest, FilingCollectionsAndSavedSearchesThroughTheirIdentifiers) {
    PaneFixture pane;
    pane.view->show();
    ASSERT_TRUE(pane.settled());
    QCoreApplication::processEvents();
    auto* list = pane.part<vantorel::WorkspaceEvidenceList>("workspace-evidence-list");
    const auto item = pane.snapshot().groups[0].items[0];
    ASSERT_TRUE(list->press("workspace-evidence-" + QString::fromStdString(item.id)));
    ASSERT_TRUE(hubtest::waitUntil([&] { return pane.snapshot().selectedEvidence.has_value(); }));
    QCoreApplication::processEvents();
    // Filing needs a selected source; with one selected, the add-to-collection control is enabled.
    EXPECT_TRUE(pane.part("workspace-add-to-collection")->isEnabled());

    // "New collection…" hands the source to the collections lens.
    auto* fresh = pane.view->filingMenu()->findChild<QAction*>("workspace-new-collection");
    ASSERT_TRUE(fresh);
    fresh->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.state->navigation().researchLens(), vantorel::ResearchLens::collections);
    // The router holds the selected source as a pending member until a collection is created for
    // it.
    ASSERT_TRUE(pane.view->router().pendingCollectionMember());
    EXPECT_TRUE(pane.part("research-notice"));
    auto* name = pane.part<QLineEdit>("research-collections-name-field");
    name->setText("   ");
    // A name made only of spaces does not enable create.
    EXPECT_FALSE(pane.part<QPushButton>("research-collections-create")->isEnabled());
    name->setText("Receipts");
    pane.click("research-collections-create");
    ASSERT_EQ(pane.view->collections().collections().size(), 1u);
    const auto made = pane.view->collections().collections().front();
    ASSERT_EQ(made.members.size(), 1u);
    EXPECT_EQ(made.members[0].id, item.id);
    // The member keeps the digest of the selected source's provenance, following filingCandidate's
    // rule that only matching provenance lends its digest.
    EXPECT_EQ(made.members[0].digest, pane.snapshot().provenance->digest);
    // Creating consumes the pending member and empties the name field.
    EXPECT_FALSE(pane.view->router().pendingCollectionMember());
    EXPECT_EQ(pane.part<QLineEdit>("research-collections-name-field")->text(), "");
    const QString id = QString::fromStdString(made.id);
    EXPECT_TRUE(pane.part("research-collection-" + id));
    // On the whole page, unfiltered: the member is in the current index.
    EXPECT_EQ(pane.part<QLabel>("research-member-standing-" + QString::fromStdString(item.id))->text(),
              "In the current index");

    // The filing menu files into an existing collection; twice leaves one member.
    pane.lens("evidence");
    for (int time = 0; time < 2; ++time) {
        // aboutToShow is emitted so the menu builds its file-into actions for the current
        // collections before one is looked up.
        pane.view->filingMenu()->aboutToShow();
        auto* into = pane.view->filingMenu()->findChild<QAction*>("workspace-file-into-" + id);
        ASSERT_TRUE(into);
        into->trigger();
    }
    // Filing the same source twice leaves one member, and the lens stays on evidence.
    EXPECT_EQ(pane.view->collections().collections().front().members.size(), 1u);
    EXPECT_EQ(pane.state->navigation().researchLens(), vantorel::ResearchLens::evidence);
    pane.lens("collections");

    pane.click("research-collection-rename-" + id);
    auto* rename = pane.part<QLineEdit>("research-collection-rename-field-" + id);
    ASSERT_TRUE(rename);
    rename->setText("Bylaw receipts");
    // The rename field appears only after the rename button is pressed, and saving writes the new
    // name to the store.
    pane.click("research-collection-rename-save-" + id);
    EXPECT_EQ(pane.view->collections().collections().front().name, "Bylaw receipts");

    pane.click("research-collection-delete-" + id);
    // Delete arms on the first press and deletes on the second, like clearing research runs.
    EXPECT_EQ(pane.view->collections().collections().size(), 1u);  // armed only
    EXPECT_EQ(pane.part<QPushButton>("research-collection-delete-" + id)->text(), "Delete for good?");
    pane.click("research-collection-delete-" + id);
    EXPECT_TRUE(pane.view->collections().collections().empty());

    // Keep the search field's question, then run it: what it matched is recorded.
    pane.lens("evidence");
    auto* search = pane.part<QLineEdit>("workspace-search");
    search->setText("readme");
    emit search->textEdited("readme");
    pane.lens("savedSearches");
    // The field was edited but not submitted, and the saved-searches lens still reads its current
    // text.
    EXPECT_EQ(pane.part<QLabel>("research-saved-search-current-query")->text(), "Current search field: readme");
    pane.click("research-saved-search-create");
    ASSERT_EQ(pane.view->savedSearches().searches().size(), 1u);
    const auto kept = pane.view->savedSearches().searches().front();
    // Running a saved search switches to evidence and puts its query in the field. The result is
    // recorded once runningSearchID clears.
    pane.click(QString::fromStdString("research-saved-search-run-" + kept.id));
    EXPECT_EQ(pane.state->navigation().researchLens(), vantorel::ResearchLens::evidence);
    EXPECT_EQ(search->text(), "readme");
    ASSERT_TRUE(hubtest::waitUntil([&] { return !pane.view->savedSearches().runningSearchID(); }));
    const auto ran = pane.view->savedSearches().searches().front();
    EXPECT_EQ(ran.lastRunOutcome, qevkit::ResearchSavedSearchOutcome::matched);
    // "readme" matches one source in the checkout.
    EXPECT_EQ(ran.lastRunMatchCount, 1);
    EXPECT_TRUE(ran.lastRunAt);

    pane.lens("savedSearches");
    const QString searchID = QString::fromStdString(kept.id);
    pane.click("research-saved-search-edit-" + searchID);
    pane.part<QLineEdit>("research-saved-search-query-" + searchID)->setText("main");
    pane.click("research-saved-search-save-" + searchID);
    EXPECT_EQ(pane.view->savedSearches().searches().front().query, "main");
    // After the query is changed from "readme" to "main", the status line refers to the previous
    // query.
    EXPECT_NE(pane.part<QLabel>("research-saved-search-status-line-" + searchID)->text().indexOf("previous query"), -1);
    pane.click("research-saved-search-delete-" + searchID);
    // Two presses, as for every delete in this pane.
    pane.click("research-saved-search-delete-" + searchID);
    EXPECT_TRUE(pane.view->savedSearches().searches().empty());
    // Every symbol looked up during the test had a glyph.
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
}

TEST(WorkspaceViewTest, LoadingErrorAndUnreadableResearchFiles) {
    writeCheckout();
    // The index's file is a folder: the workspace cannot open it.
    const std::string database =
        testsupport::TestEnv::current().paths.supportFolder + "/private-workspace-index.sqlite";
    // A folder at the index's path makes opening it fail, and the damaged collections file cannot
    // be parsed.
    std::filesystem::create_directories(database);
    const std::string research = testsupport::TestEnv::current().paths.supportFolder + "/Research";
    testsupport::writeFile(research + "/collections.json", "{ damaged");
    hubtest::Hub hub;
    auto& state = hub.make();
    std::unique_ptr<vantorel::WorkspaceView> view(
        static_cast<vantorel::WorkspaceView*>(vantorel::makeWorkspacePane(state, nullptr)));
    view->resize(1100, 760);
    view->show();  // the first refresh starts; its answer waits for the event loop
    // The loading state is visible at once, before the event loop delivers the failed refresh.
    EXPECT_TRUE(view->findChild<QWidget*>("workspace-loading-state"));
    EXPECT_TRUE(view->findChild<QWidget*>("workspace-loading-indicator")->isVisible());
    ASSERT_TRUE(hubtest::waitUntil([&] { return state.workspace().snapshot().state.kind == Kind::error; }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->findChild<QWidget*>("workspace-error-state"));
    EXPECT_FALSE(view->findChild<QWidget*>("workspace-loading-indicator")->isVisible());

    // With the folder gone, retry can create the index and reach ready.
    std::filesystem::remove_all(database);
    view->findChild<QPushButton*>("workspace-error-retry")->click();
    ASSERT_TRUE(hubtest::waitUntil([&] { return state.workspace().snapshot().state.kind == Kind::ready; }));

    // An unreadable collections file: unknown, never empty; nothing changes until it is mended.
    const std::string before = testsupport::readFile(research + "/collections.json");
    state.navigation().setResearchLens(vantorel::ResearchLens::collections);
    QCoreApplication::processEvents();
    // An unreadable file shows the unknown state, never the empty one.
    EXPECT_TRUE(view->findChild<QWidget*>("research-empty-unknown"));
    EXPECT_FALSE(view->findChild<QWidget*>("research-empty-none"));
    auto* name = view->findChild<QLineEdit*>("research-collections-name-field");
    name->setText("Kept");
    EXPECT_FALSE(view->findChild<QPushButton*>("research-collections-create")->isEnabled());
    emit name->returnPressed();
    // Return in the name field is refused like the disabled create button, so the file's bytes
    // stay the same.
    EXPECT_EQ(testsupport::readFile(research + "/collections.json"), before);
    // A valid empty file followed by reload gives the empty state. Create then works with "Kept",
    // still in the field, and makes one collection.
    testsupport::writeFile(research + "/collections.json", "{\"version\":1,\"collections\":[]}");
    view->findChild<QPushButton*>("research-collections-reload")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->findChild<QWidget*>("research-empty-none"));
    view->findChild<QPushButton*>("research-collections-create")->click();
    EXPECT_EQ(view->collections().collections().size(), 1u);
    // The view is destroyed while the hub and state it reads are still alive.
    view.reset();
}

TEST(WorkspaceViewTest, TheFindingsDestinationShowsTheEvidencePaneForAResearchLens) {
    writeCheckout();
    hubtest::Hub hub;
    auto& state = hub.make();
    std::unique_ptr<vantorel::FindingsDestinationView> destination(vantorel::makeFindingsDestination(state));
    destination->resize(1280, 900);
    destination->show();
    state.navigation().setResearchLens(vantorel::ResearchLens::savedSearches);
    QCoreApplication::processEvents();
    // Choosing a research lens makes the findings destination show the evidence pane, with the
    // saved-searches page visible inside it.
    EXPECT_EQ(destination->shownPane(), vantorel::FindingsPane::evidence);
    auto* view = destination->findChild<vantorel::WorkspaceView*>("workspace-root");
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->findChild<QWidget*>("research-saved-searches")->isVisible());
    destination.reset();
    // Waits for loading to stop so no refresh outlives the hub.
    hubtest::waitUntil([&] { return !state.workspaceData().controller().isLoading(); });
}

// A wrapped text laid out whole: as wide as offered (not cut to a word or
// two) and as tall as its words need at that width.
void expectLaidWhole(const QLabel* text, int atLeast) {
    ASSERT_TRUE(text);
    EXPECT_GE(text->width(), atLeast) << text->text().toStdString();
    // A height of at least heightForWidth means no wrapped line is cut off at the bottom.
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
}

TEST(WorkspaceViewTest, WithoutARepositoryThePaneSaysSoAndMeasuresThisProcess) {
    hubtest::Hub hub;  // no checkout and no current directory: no root
    auto& state = hub.make();
    // A hub with no checkout and no current directory gives the workspace no root.
    ASSERT_FALSE(state.workspaceData().root());
    std::unique_ptr<QWidget> view(vantorel::makeWorkspacePane(state, nullptr));
    view->resize(1180, 760);
    view->show();
    const auto& shown = [&]() -> const qevkit::WorkspaceSnapshot& { return state.workspace().snapshot(); };
    // Telemetry is still measured without an index; the wait ends once a memory figure arrives.
    ASSERT_TRUE(hubtest::waitUntil([&] { return shown().telemetry.memory.value.has_value(); }));
    QCoreApplication::processEvents();

    auto* plate = view->findChild<QWidget*>("workspace-no-root-state");
    ASSERT_TRUE(plate);
    EXPECT_TRUE(plate->isVisible());
    auto* body = plate->findChild<QLabel*>("research-empty-body");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->text().contains("Start Vantorel from a terminal inside a repository's folder"));
    // The body is at least 300 pixels wide, so the text is not squeezed to a word or two.
    expectLaidWhole(body, 300);
    EXPECT_EQ(view->findChild<QLabel*>("workspace-result-summary")->text(), "No repository to index");
    EXPECT_EQ(view->findChild<QLabel*>("workspace-project-description")->text(),
              "Nothing is indexed: Vantorel was started outside a git repository.");
    // This process's CPU and memory are real figures; the index's are not there to measure.
    for (const char* cell : {"workspace-telemetry-cpu", "workspace-telemetry-memory"}) {
        const QString said = view->findChild<QWidget*>(cell)->accessibleName();
        // CPU and memory come from this process, so their accessible names carry figures. The
        // index size has nothing to measure and reads "Unavailable".
        EXPECT_FALSE(said.contains("Unavailable")) << said.toStdString();
    }
    EXPECT_TRUE(view->findChild<QWidget*>("workspace-telemetry-index-size")->accessibleName().contains("Unavailable"));
    // Research has nothing to read and says why, and looks off: it draws
    // fainter than the same button on.
    auto* research = view->findChild<QPushButton*>("workspace-run-research");
    EXPECT_FALSE(research->isEnabled());
    EXPECT_EQ(research->toolTip(), "Run research after local evidence is indexed");
    // Mean lightness of every pixel, from 0 for black to 1 for white.
    const auto lightness = [](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) sum += image.pixelColor(x, y).lightnessF();
        return sum / (image.width() * image.height());
    };
    // Drawn over the bar it stands on.
    const auto drawn = [&] {
        // Grabs the button's rectangle out of the view rather than the button alone, so the bar
        // behind it is in the picture.
        return view->grab(QRect(research->mapTo(view.get(), QPoint(0, 0)), research->size())).toImage();
    };
    const double off = lightness(drawn());
    drawn().save(testsupport::renderPath("workspace_research_off"));
    research->setEnabled(true);
    const double on = lightness(drawn());
    research->setEnabled(false);
    // The off image must be lighter than the on image by more than 0.1. For example, 0.8 off
    // against 0.65 on passes. The button is set back to disabled before the search below.
    EXPECT_GT(off, on + 0.1) << off << " " << on;

    // A search answers with the same state for its query instead of nothing.
    auto* search = view->findChild<QLineEdit*>("workspace-search");
    search->setText("bylaw");
    emit search->returnPressed();
    ASSERT_TRUE(hubtest::waitUntil(
        [&] { return shown().query == "bylaw" && !state.workspaceData().controller().isLoading(); }));
    QCoreApplication::processEvents();
    // With no root, a search answers with the same no-repository summary and plate instead of an
    // empty list.
    EXPECT_EQ(view->findChild<QLabel*>("workspace-result-summary")->text(), "No repository to index");
    EXPECT_TRUE(view->findChild<QWidget*>("workspace-no-root-state"));
    for (const auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        QCoreApplication::processEvents();
        testsupport::renderAtOwnSize(
            *view, appearance == qevkit::Appearance::dark ? "workspace_no_root_dark" : "workspace_no_root_light");
    }
    // Resets the forced appearance after both renders.
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

TEST(WorkspaceViewTest, EmptyStatesWrapTheirTextAcrossTheLens) {
    PaneFixture pane;
    pane.view->resize(1180, 700);
    pane.view->show();
    ASSERT_TRUE(pane.settled());
    pane.lens("collections");
    auto* plate = pane.part("research-empty-none");
    ASSERT_TRUE(plate);
    auto* body = plate->findChild<QLabel*>("research-empty-body");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->text().startsWith("A collection is a named grouping"));
    // The collections empty state is laid out at least 300 pixels wide and tall enough for all its
    // text.
    expectLaidWhole(body, 300);
}

// SetUp forces the parameter's appearance and TearDown clears it, so a failed assertion cannot
// leave it forced.
struct WorkspaceRenders : ::testing::TestWithParam<qevkit::Appearance> {
    std::string look() const { return GetParam() == qevkit::Appearance::dark ? "dark" : "light"; }
    void SetUp() override { qevkitui::ActiveAppearance::shared().setForced(GetParam()); }
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(WorkspaceRenders, EveryLensAndTheSplitViewLight) {
    PaneFixture pane;
    pane.view->show();
    ASSERT_TRUE(pane.settled());
    auto* list = pane.part<vantorel::WorkspaceEvidenceList>("workspace-evidence-list");
    // Selects the second item of the first group, which needs at least two sources to match in the
    // checkout's first group.
    ASSERT_TRUE(list->press("workspace-evidence-" + QString::fromStdString(pane.snapshot().groups[0].items[1].id)));
    ASSERT_TRUE(hubtest::waitUntil([&] { return pane.snapshot().selectedEvidence.has_value(); }));
    pane.click("workspace-run-research");
    ASSERT_TRUE(hubtest::waitUntil([&] { return !pane.view->viewState().researchRunning; }));
    // Files the selected source into one of two collections, then saves a search, so the lenses
    // render with content.
    const auto member = vantorel::WorkspaceViewModel::filingCandidate(pane.snapshot(), qevkit::SystemClock().now());
    const auto made = pane.view->collections().createCollection("Bylaw receipts");
    pane.view->collections().add(*member, made->id);
    pane.view->collections().createCollection("Review follow-ups");
    pane.view->savedSearches().save("", "bylaw receipt");
    QCoreApplication::processEvents();

    // The split view stays light in both appearances.
    const QImage split = pane.view->splitView()->grab().toImage();
    // Near the bottom, a third of the way across, the split view must be #FBFCFE in both
    // appearances.
    EXPECT_EQ(split.pixelColor(split.width() / 3, split.height() - 4).name(), QColor(0xFB, 0xFC, 0xFE).name());
    testsupport::renderAtOwnSize(*pane.view, "workspace_evidence_" + look());
    pane.click("workspace-evidence-view-graph");
    // The graph is rendered, then the view goes back to the list before the lenses.
    testsupport::renderAtOwnSize(*pane.view, "workspace_graph_" + look());
    pane.click("workspace-evidence-view-list");
    for (const char* raw : {"collections", "savedSearches", "researchRuns"}) {
        pane.lens(raw);
        // Each remaining lens is rendered under a name such as workspace_lens_collections_dark.
        testsupport::renderAtOwnSize(*pane.view, std::string("workspace_lens_") + raw + "_" + look());
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, WorkspaceRenders,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
