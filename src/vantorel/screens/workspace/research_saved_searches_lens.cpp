/*
 * Shows the saved searches of a ResearchSavedSearchesController. The user can keep the search
 * field's current question under a name, run a kept search, edit its name and query, or delete it
 * in two presses. fill rebuilds everything on each render: the header, a note, a failed-save
 * notice, the keep row, a line echoing the current query, then either the empty plate or one card
 * per search. What must outlive a render lives in the lens's fields: the typed name, the id being
 * edited with its two drafts, and the armed delete id. currentQuery_ is checked before each call,
 * and onRun_ in the run handler.
 */
#include "vantorel/screens/workspace/research_saved_searches_lens.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/workspace/lenses/research_text.h"
#include "vantorel/screens/workspace/workspace_parts.h"
#include "vantorel/screens/workspace/workspace_view_model.h"

namespace vantorel {

using qevkit::Theme;

namespace {
const qevkit::L10n& searchesL10n() { return qevkit::L10n::shared(); }

QLineEdit* searchesField(const std::string& text, const std::string& identifier, const std::string& placeholder,
                         const std::string& accessible, QWidget* parent) {
    // The field is seeded from the lens's stored text because each render makes a new QLineEdit;
    // the typed text survives only in the lens's fields.
    auto* field = new QLineEdit(workspaceText(text), parent);
    field->setObjectName(workspaceText(identifier));
    field->setPlaceholderText(workspaceText(placeholder));
    field->setAccessibleName(workspaceText(accessible));
    field->setFont(qevkitui::kitFont(Theme::bodyDesktop));
    return field;
}
}  // namespace

ResearchSavedSearchesLens::ResearchSavedSearchesLens(qevkit::ResearchSavedSearchesController& controller,
                                                     std::function<std::string()> currentQuery,
                                                     std::function<void(const qevkit::ResearchSavedSearch&)> onRun,
                                                     QWidget* parent)
    : ResearchLensFrame("research-saved-searches", parent),
      controller_(controller),
      currentQuery_(std::move(currentQuery)),
      onRun_(std::move(onRun)) {
    render();
}

void ResearchSavedSearchesLens::keep() {
    // The name is cleared only when save reports success, so a rejected name stays for correction;
    // either way render rebuilds the column. Without a query callback, an empty query is passed.
    if (controller_.save(newSearchName_, currentQuery_ ? currentQuery_() : std::string())) newSearchName_.clear();
    render();
}

void ResearchSavedSearchesLens::fill(QVBoxLayout* column) {
    const auto& l10n = searchesL10n();
    const auto searches = controller_.searches();
    const bool unreadable = controller_.isUnreadable();
    // The query is normalized to ResearchText's query limit, so the button's enabling and the
    // echoed line go by the normalized text, not the raw field.
    const std::string trimmedQuery = qevkit::ResearchText::normalized(currentQuery_ ? currentQuery_() : std::string(),
                                                                      qevkit::ResearchText::kQueryLimit);
    QWidget* host = widget();

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    header->addWidget(researchLensHeader(WorkspaceViewModel::lensTitle(ResearchLens::savedSearches),
                                         WorkspaceViewModel::lensSubtitle(ResearchLens::savedSearches), host),
                      1);
    if (!searches.empty())
        header->addWidget(
            researchResultCount(l10n.plural("vl.evidence.research.searches", static_cast<int>(searches.size())), host),
            0, Qt::AlignTop);
    column->addLayout(header);
    auto* note = workspaceLabel(l10n.t("vl.research.aRecordedCountIsWhat"), Theme::body, Theme::vantorMuted, host, 0);
    note->setObjectName("research-saved-search-bound-note");
    column->addWidget(note);
    if (controller_.lastSaveFailure()) column->addWidget(researchNoticeBar(*controller_.lastSaveFailure(), true, host));

    auto* keepRow = new QHBoxLayout();
    keepRow->setSpacing(8);
    auto* name =
        searchesField(newSearchName_, "research-saved-search-name-field", l10n.t("vl.research.nameForThisSearch"),
                      l10n.t("vl.research.nameForThisSavedSearch"), host);
    // Each keystroke goes into newSearchName_ without a render, so the field is not rebuilt while
    // typing; the next render seeds the new field from it.
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) { newSearchName_ = text.toStdString(); });
    connect(name, &QLineEdit::returnPressed, this, [this] { keep(); });
    auto* keepButton =
        workspaceButton(l10n.t("vl.research.keepThisSearch"), "research-saved-search-create", host, true);
    // Keeping needs a readable store and a non-empty normalized query. The tooltip below depends
    // only on the query being empty, not on readability.
    keepButton->setEnabled(!unreadable && !trimmedQuery.empty());
    keepButton->setToolTip(workspaceText(
        l10n.t(trimmedQuery.empty() ? "vl.research.typeAQuestionInThe" : "vl.research.keepTheCurrentSearchOn")));
    connect(keepButton, &QPushButton::clicked, this, [this] { keep(); });
    keepRow->addWidget(name, 1);
    keepRow->addWidget(keepButton);
    column->addLayout(keepRow);
    auto* current =
        workspaceLabel(trimmedQuery.empty() ? l10n.t("vl.research.theSearchFieldAboveIs")
                                            : l10n.t("vl.research.currentSearchField", {{"query", trimmedQuery}}),
                       Theme::monoSmall, Theme::vantorMuted, host, 2);
    current->setObjectName("research-saved-search-current-query");
    column->addWidget(current);

    // When the plate is shown, fill returns before any cards; the header, note and keep row above
    // it still appear.
    if (addEmptyPlate(column, controller_.emptyState(), "research-saved-searches-reload",
                      [this] { controller_.reload(); }))
        return;
    for (const auto& search : searches) column->addWidget(card(search));
}

QWidget* ResearchSavedSearchesLens::card(const qevkit::ResearchSavedSearch& search) {
    const auto& l10n = searchesL10n();
    const bool unreadable = controller_.isUnreadable();
    QVBoxLayout* content = nullptr;
    auto* card = researchCard(widget(), &content);
    // The id is copied out because the lambdas below outlive fill's local list of searches that
    // `search` refers to.
    const std::string id = search.id;
    card->setObjectName(workspaceText("research-saved-search-" + id));

    // A card whose id matches editingID_ shows only the two fields and Save/Cancel. Since
    // editingID_ holds one id, at most one card is in edit mode.
    if (editingID_ == id) {
        auto* name = searchesField(nameDraft_, "research-saved-search-name-" + id, l10n.t("vl.research.searchName"),
                                   l10n.t("vl.research.renameSavedSearch", {{"name", search.name}}), card);
        connect(name, &QLineEdit::textChanged, this, [this](const QString& t) { nameDraft_ = t.toStdString(); });
        auto* query = searchesField(queryDraft_, "research-saved-search-query-" + id, l10n.t("vl.research.queryText"),
                                    l10n.t("vl.research.queryForSavedSearch", {{"name", search.name}}), card);
        connect(query, &QLineEdit::textChanged, this, [this](const QString& t) { queryDraft_ = t.toStdString(); });
        auto* buttons = new QHBoxLayout();
        auto* save = workspaceButton(l10n.t("vl.research.save"), "research-saved-search-save-" + id, card, true);
        // Save sends the name draft and then the query draft to the controller, then leaves edit
        // mode and renders.
        connect(save, &QPushButton::clicked, this, [this, id] {
            controller_.rename(id, nameDraft_);
            controller_.updateQuery(id, queryDraft_);
            editingID_.reset();
            render();
        });
        auto* cancel = workspaceButton(l10n.t("vl.research.cancel"), "", card);
        connect(cancel, &QPushButton::clicked, this, [this] {
            // Cancel drops edit mode only; the drafts stay but are overwritten on the next Edit
            // press.
            editingID_.reset();
            render();
        });
        buttons->addWidget(save);
        buttons->addWidget(cancel);
        buttons->addStretch(1);
        content->addWidget(name);
        content->addWidget(query);
        content->addLayout(buttons);
        return card;
    }

    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    texts->addWidget(workspaceLabel(search.name, Theme::title, Theme::vantorInk, card));
    texts->addWidget(workspaceLabel(search.query, Theme::monoSmall, Theme::vantorMuted, card, 2));
    top->addLayout(texts, 1);
    // runningSearchID is an optional id. Every run button is disabled while any search runs, and
    // only the running one's label says so.
    const bool running = controller_.runningSearchID() == id;
    auto* run = workspaceButton(l10n.t(running ? "vl.evidence.running" : "vl.research.run"),
                                "research-saved-search-run-" + id, card, true);
    run->setEnabled(!controller_.runningSearchID());
    run->setToolTip(workspaceText(l10n.t("vl.research.askTheLocalIndexThis")));
    // The search is captured by value, since the list it came from is gone once fill returns.
    connect(run, &QPushButton::clicked, this, [this, search] {
        if (onRun_) onRun_(search);
    });
    top->addWidget(run);
    auto* edit = workspaceButton(l10n.t("vl.research.edit"), "research-saved-search-edit-" + id, card);
    edit->setEnabled(!unreadable);
    connect(edit, &QPushButton::clicked, this, [this, search] {
        // Edit copies the search's current name and query into the drafts, so the fields open
        // filled with them.
        editingID_ = search.id;
        nameDraft_ = search.name;
        queryDraft_ = search.query;
        render();
    });
    top->addWidget(edit);
    // Delete is disabled while the store is unreadable. All cards share deleteCandidateID_, so at
    // most one delete is armed at a time.
    top->addWidget(armedDelete(
        "research-saved-search-delete-", id, deleteCandidateID_, !unreadable, [this, id] { controller_.remove(id); },
        card));
    content->addLayout(top);

    auto* status = new QWidget(card);
    status->setObjectName(workspaceText("research-saved-search-status-" + id));
    const std::string line = qevkit::ResearchSavedSearchStatus::line(search);
    // The accessible name is the same status line that is shown, so assistive tools read the row
    // as one sentence.
    status->setAccessibleName(workspaceText(line));
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(8);
    // A qualified status gets the exclamation icon in beacon colour; otherwise it gets a muted
    // clock.
    const bool qualified = qevkit::ResearchSavedSearchStatus::isQualified(search);
    statusRow->addWidget(new WorkspaceSymbol(qualified ? "exclamationmark.circle" : "clock",
                                             qualified ? Theme::beacon : Theme::vantorMuted, 11, status),
                         0, Qt::AlignTop);
    auto* lineLabel = workspaceLabel(line, Theme::body, Theme::vantorMuted, status, 0);
    lineLabel->setObjectName(workspaceText("research-saved-search-status-line-" + id));
    statusRow->addWidget(lineLabel, 1);
    content->addWidget(status);
    return card;
}

}  // namespace vantorel
