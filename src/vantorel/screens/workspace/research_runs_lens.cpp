/*
 * Shows the research runs recorded by a ResearchRunsController as cards under a header. fill reads
 * the controller's runs once per render. It adds the count and a two-press clear button only when
 * there are runs, then notices for a failed save and a trimmed history, then either the empty
 * plate or one card per run in the controller's order. isClearArmed_ is the only state kept
 * between renders: the first press of clear sets it, and the second clears the history and resets
 * it.
 */
#include "vantorel/screens/workspace/research_runs_lens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "vantorel/screens/workspace/workspace_parts.h"
#include "vantorel/screens/workspace/workspace_view_model.h"

namespace vantorel {

using qevkit::Theme;

std::string researchRunHeadline(const qevkit::ResearchRunRecord& run) {
    // A run without a receipt gets the fixed sentence; otherwise the headline is the vocabulary's
    // gloss of the receipt's status.
    if (!run.receipt) return qevkit::L10n::shared().t("vl.research.noReceiptWasProduced");
    return qevkit::ResearchRunVocabulary::gloss(run.receipt->status);
}

ResearchRunsLens::ResearchRunsLens(qevkit::ResearchRunsController& controller, QWidget* parent)
    : ResearchLensFrame("research-runs", parent), controller_(controller) {
    // Renders once at construction so the lens is filled before it is first shown; each button
    // action below renders again.
    render();
}

void ResearchRunsLens::fill(QVBoxLayout* column) {
    const auto& l10n = qevkit::L10n::shared();
    const auto runs = controller_.runs();
    QWidget* host = widget();

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    header->addWidget(researchLensHeader(WorkspaceViewModel::lensTitle(ResearchLens::researchRuns),
                                         WorkspaceViewModel::lensSubtitle(ResearchLens::researchRuns), host),
                      1);
    // With no runs, neither the count nor the clear button is added, so only the header title
    // shows.
    if (!runs.empty()) {
        header->addWidget(
            researchResultCount(l10n.plural("vl.evidence.research.runs", static_cast<int>(runs.size())), host), 0,
            Qt::AlignTop);
        header->addWidget(new ResearchDestructiveButton(
                              {l10n.t("vl.research.clearHistory"), l10n.t("vl.evidence.research.clearForGood"),
                               "research-runs-clear", isClearArmed_, true},
                              [this] {
                                  // The first press only arms; render rebuilds the button in its
                                  // armed look from isClearArmed_.
                                  isClearArmed_ = true;
                                  render();
                              },
                              [this] {
                                  // The second press clears through the controller and disarms, so
                                  // the button starts unarmed the next time runs appear.
                                  controller_.clearHistory();
                                  isClearArmed_ = false;
                                  render();
                              },
                              host),
                          0, Qt::AlignTop);
    }
    column->addLayout(header);
    // The failure and trim notices come before the empty plate, so they show even when no runs are
    // listed.
    if (controller_.lastSaveFailure()) column->addWidget(researchNoticeBar(*controller_.lastSaveFailure(), true, host));
    if (controller_.isTrimmed())
        column->addWidget(researchNoticeBar(
            l10n.t("vl.research.thisHistoryKeepsTheMost",
                   {{"retainedRunCount", std::to_string(qevkit::ResearchRunsController::kRetainedRuns)}}),
            false, host));
    // When a plate is added, addEmptyPlate returns true and fill stops before any cards.
    if (addEmptyPlate(column, controller_.emptyState(), "research-runs-reload", [this] { controller_.reload(); }))
        return;
    for (const auto& run : runs) column->addWidget(card(run));
}

QWidget* ResearchRunsLens::card(const qevkit::ResearchRunRecord& run) {
    QVBoxLayout* content = nullptr;
    auto* card = researchCard(widget(), &content);
    card->setObjectName(workspaceText("research-run-" + run.id));
    // Only a receipt whose status is completed counts. A missing receipt or any other status gets
    // the 13 px warning triangle in beacon colour instead of the 9 px dot in signal colour.
    const bool completed = run.receipt && run.receipt->status == qevkit::AutoResearchReceiptStatus::completed;

    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    auto* mark = new WorkspaceSymbol(completed ? "circle.fill" : "exclamationmark.triangle",
                                     completed ? Theme::signal : Theme::beacon, completed ? 9 : 13, card);
    mark->setObjectName("research-run-mark");
    top->addWidget(mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* headline = workspaceLabel(researchRunHeadline(run), Theme::title, Theme::vantorInk, card);
    headline->setObjectName("research-run-headline");
    texts->addWidget(headline);
    texts->addWidget(workspaceLabel(run.requestSummary, Theme::body, Theme::vantorMuted, card, 0));
    top->addLayout(texts, 1);
    auto* when = workspaceLabel(
        qevkit::L10nFormat::date(run.recordedAt, qevkit::L10nFormat::DateStyle::abbreviated,
                                 qevkit::L10nFormat::TimeStyle::shortened, qevkit::L10nFormat::currentLocale()),
        Theme::monoSmall, Theme::vantorMuted, card);
    when->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    top->addWidget(when, 0, Qt::AlignTop);
    content->addLayout(top);

    auto* details = new QWidget(card);
    details->setObjectName(workspaceText("research-run-details-" + run.id));
    auto* grid = new QGridLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // A fixed 128 px label column with the stretch on the value column keeps every detail row's
    // value starting at the same left edge.
    grid->setColumnMinimumWidth(0, 128);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const auto& detail : qevkit::ResearchRunSummary::details(run)) {
        auto* label = workspaceLabel(detail.label, Theme::body, Theme::vantorMuted, details, 0);
        label->setFixedWidth(128);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        auto* value = workspaceLabel(detail.value, Theme::monoSmall, Theme::vantorInk, details, 0);
        // Values are selectable by mouse so detail text can be copied from the card.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row, 1, Qt::AlignTop);
        ++row;
    }
    content->addWidget(details);
    return card;
}

}  // namespace vantorel
