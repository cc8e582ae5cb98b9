/*
 * Builds the findings pane's first-run block and the suggested-roots banner. setEvidence compares
 * the incoming evidence with the last one shown. When any field but the clock differs, it discards
 * the old body and assembles a new one: a headline card, a harness inventory strip with its
 * header, an optional runtime card, the repositories card and an optional note. The
 * FirstRunActions kept by the constructor are copied into buttons as they are built, so every
 * rebuild wires the same callbacks. SuggestedRootsBanner stands apart: it builds its rows once in
 * its constructor and paints its own rounded, tinted background.
 */
#include "vantorel/screens/reviewpanes/first_run_evidence_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/reviewpanes/harness_inventory_strip.h"
#include "vantorel/screens/reviewpanes/pane_parts.h"

namespace vantorel {

using qevkit::IconHue;
using qevkit::Theme;
using qevkit::VantorIcon;
using qevkitui::localized;

namespace {

QWidget* headline(const qevkit::FindingsFirstRun& state, bool runInFlight, const FirstRunActions& actions) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new qevkitui::SectionOverline(localized("vl.qev.findings")));
    column->addWidget(
        panes::text(state.title, qevkitui::kitFont(Theme::title), Theme::vantorInk, "findings-first-run-title", 0));
    column->addWidget(
        panes::text(state.bodyText, qevkitui::kitFont(12.5), Theme::vantorMuted, "findings-first-run-body", 0));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // One test picks the primary button. In the watching-but-no-reviews state it starts the first
    // review with the review icon; in every other state it opens the watch folder picker with the
    // add icon.
    const bool watching = state.kind == qevkit::FindingsFirstRun::Kind::watchingNoReviews;
    auto* primary = panes::labelButton(qevkitui::VantorPrimaryButtonStyle{}, panes::q(state.primaryTitle),
                                       watching ? VantorIcon::review : VantorIcon::add, IconHue::violet,
                                       "findings-first-run-primary",
                                       watching ? actions.runFirstReview : actions.pickWatchRootFolder);
    // The button is disabled only when it would start a review while a run is already in flight;
    // the folder picker stays usable during a run.
    primary->setEnabled(!(watching && runInFlight));
    row->addWidget(primary);
    // The guide button appears only when the state carries a secondary title.
    if (state.secondaryTitle)
        row->addWidget(panes::labelButton(qevkitui::VantorQuietButtonStyle{}, panes::q(*state.secondaryTitle),
                                          VantorIcon::info, IconHue::indigo, "findings-first-run-secondary",
                                          actions.showGuide));
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

// When in sync, the row shows a filled check in the signal colour; otherwise it shows a warning
// triangle in the beacon colour. The text column takes the stretch, so the schema tag sits at the
// right edge.
QWidget* runtimeRow(const RuntimeRowInput& runtime) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new qevkitui::SymbolView(runtime.inSync ? "checkmark.circle.fill" : "exclamationmark.triangle.fill",
                                            runtime.inSync ? Theme::signal : Theme::beacon, 13));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(panes::text(localized("vl.qev.kestruneRuntime").toStdString(),
                                 qevkitui::kitFont(11, qevkit::FontWeight::medium), Theme::vantorMuted));
    lines->addWidget(panes::text(runtime.summaryText, qevkitui::kitFont(12), Theme::vantorInk, "summary", 0));
    row->addLayout(lines, 1);
    // The schema tag appears only when a version was read. It is written as "v" plus the number,
    // so 3 becomes "v3".
    if (runtime.schemaVersion)
        row->addWidget(panes::text("v" + std::to_string(*runtime.schemaVersion),
                                   qevkitui::kitFont(10, qevkit::FontWeight::medium, qevkit::FontDesign::monospaced),
                                   Theme::vantorMuted, "schema"));
    auto* card = new qevkitui::VantorCard(12, content);
    card->setObjectName("findings-kestrune-runtime");
    card->setAccessibleName(localized("vl.qev.kestruneRuntime2", {{"summaryText", runtime.summaryText}}));
    return card;
}

QWidget* repoRow(const qevkit::FindingsRepoRow& repo, const FirstRunActions& actions) {
    auto* widget = new QWidget;
    widget->setObjectName(panes::q("findings-repo-row-" + repo.name));
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    lines->addWidget(panes::text(repo.name, qevkitui::kitFont(Theme::label), Theme::vantorInk, "name"));
    auto* path = new panes::MiddleCutText(
        panes::q(repo.path), qevkitui::kitFont(9, qevkit::FontWeight::regular, qevkit::FontDesign::monospaced),
        panes::kTertiary);
    path->setObjectName("path");
    lines->addWidget(path);
    row->addLayout(lines, 1);
    row->addSpacing(4);
    const std::string state =
        localized(repo.isWatched ? "vl.qev.repoWatching" : "vl.qev.reviewNotYetRun").toStdString();
    row->addWidget(panes::text(state, qevkitui::kitFont(Theme::monoSmall),
                               repo.isWatched ? Theme::signal : Theme::vantorMuted, "state"));
    // Only unwatched repositories get a watch button. The lambda copies the row and the watchRepo
    // callback so it outlives this function, and it does nothing when no callback was supplied.
    if (!repo.isWatched) {
        auto* watch = new qevkitui::VantorIconButton(localized("vl.qev.watchThisRepo"), VantorIcon::reveal,
                                                     IconHue::indigo, false, [repo, act = actions.watchRepo] {
                                                         if (act) act(repo);
                                                     });
        watch->setObjectName(panes::q("findings-repo-watch-" + repo.name));
        row->addWidget(watch);
    }
    // The accessible name joins name, state text and path with commas, in that order.
    widget->setAccessibleName(panes::q(repo.name + ", " + state + ", " + repo.path));
    return widget;
}

QWidget* reposCard(const std::vector<qevkit::FindingsRepoRow>& repos, bool showAll, const FirstRunActions& actions) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new qevkitui::SectionOverline(localized("vl.qev.reposFoundOnThisMac")));
    // shownRepoRows decides which rows are listed and whether a show-all count exists. The
    // show-all button is added only when that count is present, and its label carries the count.
    const auto shown = qevkit::shownRepoRows(repos, showAll);
    for (const auto& repo : shown.rows) column->addWidget(repoRow(repo, actions));
    if (shown.showAllCount) {
        auto* more =
            panes::labelButton(qevkitui::VantorQuietButtonStyle{},
                               localized("vl.qev.showAllRepos", {{"count", std::to_string(*shown.showAllCount)}}),
                               VantorIcon::reveal, IconHue::indigo, "findings-repos-show-all", actions.showAllRepos);
        column->addWidget(more, 0, Qt::AlignLeft);
    }
    // With no repositories the loop above adds nothing, so this message becomes the card's only
    // content under the overline.
    if (repos.empty())
        column->addWidget(panes::text(localized("vl.qev.noGitReposFoundUnder").toStdString(), qevkitui::kitFont(12),
                                      Theme::vantorMuted, "findings-repos-none", 0));
    auto* card = new qevkitui::VantorCard(12, content);
    card->setObjectName("findings-discovered-repos");
    return card;
}

}  // namespace

FirstRunEvidenceView::FirstRunEvidenceView(FirstRunActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setObjectName("findings-first-run");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void FirstRunEvidenceView::setEvidence(const FirstRunEvidence& evidence) {
    // The comparison covers every field except now. Evidence that differs only in its clock
    // therefore counts as unchanged and keeps the current widgets.
    const auto same = [](const FirstRunEvidence& a, const FirstRunEvidence& b) {
        return a.state == b.state && a.inventory == b.inventory && a.runtime == b.runtime && a.repos == b.repos &&
               a.showAllRepos == b.showAllRepos && a.note == b.note && a.runInFlight == b.runInFlight;
    };
    // Skipping needs both a built body and remembered evidence, so the first call always builds.
    if (body_ && shown_ && same(*shown_, evidence)) return;
    shown_ = evidence;
    // Deleting the old body removes it from this widget's layout before the replacement is
    // appended to the same layout.
    delete body_;
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* head = new qevkitui::VantorCard(12, headline(evidence.state, evidence.runInFlight, actions_));
    head->setObjectName("findings-first-run-headline");
    column->addWidget(head);
    // The inventory age text is worked out from evidence.now at build time. A clock-only change is
    // skipped above, so that age text moves only when some other field changes.
    column->addWidget(new HarnessInventoryStrip(evidence.inventory, true, actions_.recheckHarnesses, evidence.now));
    if (evidence.runtime) column->addWidget(runtimeRow(*evidence.runtime));
    column->addWidget(reposCard(evidence.repos, evidence.showAllRepos, actions_));
    if (evidence.note)
        column->addWidget(
            panes::text(*evidence.note, qevkitui::kitFont(11.5), Theme::signal, "findings-first-run-note", 0));
    // The cast relies on the constructor having installed a QVBoxLayout on this widget.
    static_cast<QVBoxLayout*>(layout())->addWidget(body_);
}

SuggestedRootsBanner::SuggestedRootsBanner(const std::vector<std::string>& roots,
                                           std::function<void(const std::string&)> onAdd, QWidget* parent)
    : QWidget(parent) {
    setObjectName("qev-suggested-roots");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(panes::text(localized("vl.qev.suggestedRootsHaveQevNot").toStdString(),
                                  qevkitui::kitFont(Theme::label), qevkit::SystemColor::label, "title"));
    // Rows stop at whichever is smaller, the number of roots or kSuggestedRootsShown. Object names
    // number the rows from 0 in list order.
    for (std::size_t i = 0; i < roots.size() && i < qevkit::kSuggestedRootsShown; ++i) {
        auto* rowWidget = new QWidget;
        rowWidget->setObjectName(panes::q("qev-suggested-root-" + std::to_string(i)));
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* path = new panes::MiddleCutText(panes::q(roots[i]), qevkitui::kitFont(Theme::monoSmall),
                                              qevkit::SystemColor::label);
        path->setObjectName("path");
        row->addWidget(path, 1);
        // Each Add button copies its own root path and the callback. When clicked, it passes that
        // path to the callback only if a callback was given.
        row->addWidget(panes::labelButton(qevkitui::VantorTintedButtonStyle{IconHue::indigo}, localized("vl.qev.add"),
                                          VantorIcon::add, IconHue::indigo, "add", [root = roots[i], onAdd] {
                                              if (onAdd) onAdd(root);
                                          }));
        column->addWidget(rowWidget);
    }
}

// Paints an antialiased rounded rectangle with radius 10 over the whole widget, filled from the
// beacon token at 0.12; the child rows draw on top.
void SuggestedRootsBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, qevkitui::tokenColor(Theme::beacon, 0.12));
}

}  // namespace vantorel
