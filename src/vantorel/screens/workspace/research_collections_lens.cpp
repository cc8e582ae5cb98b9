/*
 * Draws the research collections lens: a header with a count, notices, a row for creating a
 * collection, then one card per collection with its member rows. Each user action changes state in
 * the controller, the router or this lens's own fields (newCollectionName_, renamingID_,
 * renameDraft_, deleteCandidateID_), then calls render() to draw again. A source pending in the
 * router is filed either into a newly created collection or through a card's file button, and is
 * then cleared. While the controller is unreadable, the controls that change collections are
 * disabled.
 */
#include "vantorel/screens/workspace/research_collections_lens.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/workspace/lenses/research_text.h"
#include "vantorel/screens/workspace/workspace_parts.h"
#include "vantorel/screens/workspace/workspace_view_model.h"
#include "vantorel/state/workspace/research_lens_router.h"

namespace vantorel {

using qevkit::Theme;

namespace {
// All text here comes from the shared L10n instance.
const qevkit::L10n& collectionsL10n() { return qevkit::L10n::shared(); }
}  // namespace

// Accepted only when readable and the name normalized to kNameLimit is non-empty; when unreadable
// is true, the answer is false whatever was typed.
bool collectionNameAccepted(const std::string& typed, bool unreadable) {
    return !unreadable && !qevkit::ResearchText::normalized(typed, qevkit::ResearchText::kNameLimit).empty();
}

std::string collectionSummary(const qevkit::ResearchCollection& collection) {
    const auto& l10n = collectionsL10n();
    // One member uses the singular key; three members use sourcesFiled with count "3".
    const std::string filed =
        collection.members.size() == 1
            ? l10n.t("vl.research.n1SourceFiled")
            : l10n.t("vl.research.sourcesFiled", {{"count", std::to_string(collection.members.size())}});
    const std::string date =
        qevkit::L10nFormat::date(collection.updatedAt, qevkit::L10nFormat::DateStyle::abbreviated,
                                 qevkit::L10nFormat::TimeStyle::shortened, qevkit::L10nFormat::currentLocale());
    // The count phrase and the last-changed date are joined with " · ".
    return filed + " · " + l10n.t("vl.evidence.research.lastChanged", {{"date", date}});
}

ResearchCollectionsLens::ResearchCollectionsLens(qevkit::ResearchCollectionsController& controller,
                                                 ResearchLensRouter& router,
                                                 std::function<CollectionsLensInputs()> inputs,
                                                 std::function<void(const std::string&)> onSelectSource,
                                                 QWidget* parent)
    : ResearchLensFrame("research-collections", parent),
      controller_(controller),
      router_(router),
      inputs_(std::move(inputs)),
      onSelectSource_(std::move(onSelectSource)) {
    render();
}

void ResearchCollectionsLens::create() {
    auto made = controller_.createCollection(newCollectionName_);
    // Returning before the clear keeps the typed name for another try.
    if (!made) return;  // refused or not saved: the field keeps its text
    newCollectionName_.clear();
    // A pending source is filed into the new collection, and the pending slot is then emptied.
    if (const auto pending = router_.pendingCollectionMember()) {
        controller_.add(*pending, made->id);
        router_.setPendingCollectionMember(std::nullopt);
    }
    render();
}

void ResearchCollectionsLens::fill(QVBoxLayout* column) {
    const auto& l10n = collectionsL10n();
    // With no inputs callback the lens draws with default inputs.
    const CollectionsLensInputs inputs = inputs_ ? inputs_() : CollectionsLensInputs{};
    const auto collections = controller_.collections();
    const bool unreadable = controller_.isUnreadable();
    QWidget* host = widget();

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    header->addWidget(researchLensHeader(WorkspaceViewModel::lensTitle(ResearchLens::collections),
                                         WorkspaceViewModel::lensSubtitle(ResearchLens::collections), host),
                      1);
    // The count is shown only when there is at least one collection.
    if (!collections.empty())
        header->addWidget(
            researchResultCount(l10n.plural("vl.evidence.research.collections", static_cast<int>(collections.size())),
                                host),
            0, Qt::AlignTop);
    column->addLayout(header);

    // Notices come in a fixed order: save failure, pending source, reading explanation, page
    // bound.
    if (controller_.lastSaveFailure()) column->addWidget(researchNoticeBar(*controller_.lastSaveFailure(), true, host));
    if (const auto& pending = router_.pendingCollectionMember())
        column->addWidget(researchNoticeBar(
            l10n.t("vl.research.filingIntoTheCollectionYou", {{"title", pending->title}}), false, host));
    if (inputs.readingExplanation) column->addWidget(researchNoticeBar(*inputs.readingExplanation, true, host));
    if (inputs.boundedPageNotice) column->addWidget(researchNoticeBar(*inputs.boundedPageNotice, false, host));

    auto* createRow = new QHBoxLayout();
    createRow->setSpacing(8);
    // Seeded from newCollectionName_, so typed text survives each redraw.
    auto* field = new QLineEdit(workspaceText(newCollectionName_), host);
    field->setObjectName("research-collections-name-field");
    field->setPlaceholderText(workspaceText(l10n.t("vl.research.newCollectionName")));
    field->setAccessibleName(field->placeholderText());
    field->setFont(qevkitui::kitFont(Theme::bodyDesktop));
    createButton_ = workspaceButton(l10n.t("vl.research.create"), "research-collections-create", host, true);
    createButton_->setEnabled(collectionNameAccepted(newCollectionName_, unreadable));
    createButton_->setToolTip(workspaceText(
        l10n.t(unreadable ? "vl.research.collectionsCannotBeChangedWhile" : "vl.research.createACollectionOnThis")));
    // unreadable is captured at fill time; the next render captures it afresh.
    connect(field, &QLineEdit::textChanged, this, [this, unreadable](const QString& text) {
        newCollectionName_ = text.toStdString();
        // Guarded because createButton_ is checked before use.
        if (createButton_) createButton_->setEnabled(collectionNameAccepted(newCollectionName_, unreadable));
    });
    connect(field, &QLineEdit::returnPressed, this, [this] { create(); });
    connect(createButton_, &QPushButton::clicked, this, [this] { create(); });
    createRow->addWidget(field, 1);
    createRow->addWidget(createButton_);
    column->addLayout(createRow);

    // When addEmptyPlate reports true, the list of cards is skipped.
    if (addEmptyPlate(column, controller_.emptyState(), "research-collections-reload",
                      [this] { controller_.reload(); }))
        return;
    for (const auto& collection : collections) column->addWidget(card(collection, inputs));
}

QWidget* ResearchCollectionsLens::card(const qevkit::ResearchCollection& collection,
                                       const CollectionsLensInputs& inputs) {
    const auto& l10n = collectionsL10n();
    const bool unreadable = controller_.isUnreadable();
    QVBoxLayout* content = nullptr;
    auto* card = researchCard(widget(), &content);
    card->setObjectName(workspaceText("research-collection-" + collection.id));
    // A copied id keeps the lambdas below independent of the collection reference.
    const std::string id = collection.id;

    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    // Only the collection named by renamingID_ shows the rename field; every other card shows its
    // name.
    if (renamingID_ == id) {
        auto* field = new QLineEdit(workspaceText(renameDraft_), card);
        field->setObjectName(workspaceText("research-collection-rename-field-" + id));
        field->setPlaceholderText(workspaceText(l10n.t("vl.research.collectionName")));
        field->setAccessibleName(workspaceText(l10n.t("vl.research.renameCollection", {{"name", collection.name}})));
        field->setFont(qevkitui::kitFont(Theme::bodyDesktop));
        connect(field, &QLineEdit::textChanged, this,
                [this](const QString& text) { renameDraft_ = text.toStdString(); });
        auto commitRename = [this, id] {
            // The draft goes to the controller as typed, then editing ends and the lens redraws.
            controller_.rename(id, renameDraft_);
            renamingID_.reset();
            render();
        };
        connect(field, &QLineEdit::returnPressed, this, commitRename);
        auto* save = workspaceButton(l10n.t("vl.research.save"), "research-collection-rename-save-" + id, card);
        connect(save, &QPushButton::clicked, this, commitRename);
        auto* cancel = workspaceButton(l10n.t("vl.research.cancel"), "", card);
        // Cancel leaves the name unchanged; the next rename reseeds renameDraft_.
        connect(cancel, &QPushButton::clicked, this, [this] {
            renamingID_.reset();
            render();
        });
        top->addWidget(field, 1);
        top->addWidget(save);
        top->addWidget(cancel);
    } else {
        auto* texts = new QVBoxLayout();
        texts->setSpacing(4);
        texts->addWidget(workspaceLabel(collection.name, Theme::title, Theme::vantorInk, card));
        texts->addWidget(workspaceLabel(collectionSummary(collection), Theme::monoSmall, Theme::vantorMuted, card));
        top->addLayout(texts, 1);
        // The file button appears only while a source is pending; the member is copied into the
        // lambda.
        if (const auto pending = router_.pendingCollectionMember()) {
            auto* file =
                workspaceButton(l10n.t("vl.research.fileSourceHere"), "research-collection-file-" + id, card, true);
            file->setEnabled(!unreadable);
            connect(file, &QPushButton::clicked, this, [this, id, member = *pending] {
                controller_.add(member, id);
                router_.setPendingCollectionMember(std::nullopt);
                render();
            });
            top->addWidget(file);
        }
        auto* rename = workspaceButton(l10n.t("vl.research.rename"), "research-collection-rename-" + id, card);
        rename->setEnabled(!unreadable);
        connect(rename, &QPushButton::clicked, this, [this, id, name = collection.name] {
            renamingID_ = id;
            // The draft starts from the current name.
            renameDraft_ = name;
            render();
        });
        top->addWidget(rename);
        // Every card's delete control shares deleteCandidateID_ and is enabled only while
        // readable.
        top->addWidget(armedDelete(
            "research-collection-delete-", id, deleteCandidateID_, !unreadable, [this, id] { controller_.remove(id); },
            card));
    }
    content->addLayout(top);

    // An empty collection shows a hint in place of member rows.
    if (collection.members.empty()) {
        content->addWidget(
            workspaceLabel(l10n.t("vl.research.nothingFiledHereYetSelect"), Theme::body, Theme::vantorMuted, card, 0));
    } else {
        auto* members = new QVBoxLayout();
        members->setSpacing(8);
        for (const auto& member : collection.members) members->addWidget(memberRow(collection, member, inputs, card));
        content->addLayout(members);
    }
    return card;
}

QWidget* ResearchCollectionsLens::memberRow(const qevkit::ResearchCollection& collection,
                                            const qevkit::ResearchCollectionMember& member,
                                            const CollectionsLensInputs& inputs, QWidget* parent) {
    const auto& l10n = collectionsL10n();
    // Standing is judged against the current reading from the inputs.
    const auto standing = qevkit::ResearchCollectionsController::standing(member, inputs.reading);
    const bool current = standing == qevkit::ResearchMemberStanding::inCurrentIndex;
    const std::string standingLabel = qevkit::label(standing);
    auto* row = new WorkspacePlate(workspaceColor(Theme::workspaceCanvas), Qt::transparent, 6, parent);
    row->setObjectName(workspaceText("research-member-" + member.id));
    row->setAccessibleName(workspaceText(member.title + ", " + member.path + ", " + standingLabel));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(12);
    // Only a member in the current index gets the signal color; the others are muted.
    auto* icon = new WorkspaceSymbol("doc.text", current ? Theme::signal : Theme::vantorMuted, 14, row);
    icon->setFixedWidth(18);
    line->addWidget(icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    texts->addWidget(workspaceLabel(member.title, qevkit::FontStyle{12}, Theme::vantorInk, row));
    texts->addWidget(workspaceLabel(member.path, Theme::monoSmall, Theme::vantorMuted, row));
    line->addLayout(texts, 1);
    auto* standingText =
        workspaceLabel(standingLabel, Theme::monoSmall, current ? Theme::vantorMuted : Theme::beacon, row);
    standingText->setObjectName(workspaceText("research-member-standing-" + member.id));
    standingText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    line->addWidget(standingText);
    // Show works for members in the current index or changed since filed; for any other standing
    // the tooltip gives that standing as the reason.
    const bool showable = standing == qevkit::ResearchMemberStanding::inCurrentIndex ||
                          standing == qevkit::ResearchMemberStanding::changedSinceFiled;
    auto* show = workspaceButton(l10n.t("vl.research.show"), "research-member-show-" + member.id, row);
    show->setEnabled(showable);
    show->setToolTip(workspaceText(showable ? l10n.t("vl.research.selectThisSourceSoThe") : standingLabel));
    connect(show, &QPushButton::clicked, this, [this, id = member.id] {
        // A null select callback makes Show do nothing.
        if (onSelectSource_) onSelectSource_(id);
    });
    line->addWidget(show);
    auto* remove = workspaceButton(l10n.t("vl.research.remove"), "research-member-remove-" + member.id, row);
    remove->setEnabled(!controller_.isUnreadable());
    // Both ids are copied into the lambda, so the click does not depend on the collection or
    // member still being alive.
    connect(remove, &QPushButton::clicked, this, [this, memberID = member.id, collectionID = collection.id] {
        controller_.removeMember(memberID, collectionID);
        render();
    });
    line->addWidget(remove);
    return row;
}

}  // namespace vantorel
