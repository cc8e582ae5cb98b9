/*
 * Builds the audit tab from LiveState and rebuilds it whole whenever the collisions or the audit
 * change. Each rebuild makes a fresh body: the collision glance and a divider, then a reading
 * note, a scrolling list of repository sections, or an empty note, as auditContent decides. The
 * repository and commit makers are free functions that the view calls per item. Showing the view
 * with no repositories calls the refresh callback.
 */
#include "vantorel/screens/audit/audit_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/audit/audit_glance.h"
#include "vantorel/state/live/live_state.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::KitText;

namespace {

// Makes a text from a std::string in the given font and token colour.
KitText* auditText(const std::string& value, const QFont& font, qevkit::ColorToken color) {
    auto* t = new KitText(qevkitui::qtext(value));
    t->setFont(font);
    t->setColor(color);
    return t;
}

// A one-pixel line in the border colour at the given opacity, painted through the palette's window
// role by auto-fill.
QWidget* divider(double opacity) {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, qevkitui::tokenColor(Theme::vantorBorder, opacity));
    line->setPalette(p);
    return line;
}

// A widget filled with the panel colour at 55%, placed behind each repository header.
class AuditPlate : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanel, 0.55));
    }
};

}  // namespace

QWidget* makeLeanCommitRow(const qevkit::AuditCommit& commit) {
    auto* row = new QWidget;
    row->setObjectName("audit-commit");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->setAlignment(Qt::AlignTop);
    auto* hash = auditText(commit.shortHash, qevkitui::kitFont(Theme::monoSmall), Theme::beacon);
    // The fixed width lines the hashes up as a column across the rows.
    hash->setFixedWidth(54);
    layout->addWidget(hash, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* subject = auditText(commit.subject, qevkitui::kitFont(11), qevkit::SystemColor::label);
    subject->setMaxLines(2);
    words->addWidget(subject);
    auto* byline = new QHBoxLayout;
    byline->setSpacing(6);
    byline->addWidget(
        auditText(commit.author, qevkitui::kitFont(Theme::monoSmall), qevkit::SystemColor::secondaryLabel));
    byline->addWidget(auditText("·", qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted));
    byline->addWidget(auditText(commit.relTime, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted));
    // The stretch keeps the author, the dot and the time packed at the left.
    byline->addStretch(1);
    words->addLayout(byline);
    layout->addLayout(words, 1);
    return row;
}

QWidget* makeLeanRepoSection(const qevkit::AuditRepo& repo) {
    auto* section = new QWidget;
    section->setObjectName("audit-repo");
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new AuditPlate;
    header->setObjectName("audit-repo-header");
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 7, 12, 7);
    headerRow->setSpacing(6);
    headerRow->addWidget(new qevkitui::SymbolView("shippingbox", Theme::signal, 14));
    auto* name = auditText(repo.name, qevkitui::kitFont(12, qevkit::FontWeight::semibold), qevkit::SystemColor::label);
    name->setObjectName("audit-repo-name");
    headerRow->addWidget(name);
    auto* branch = new qevkitui::Badge(qevkitui::qtext(repo.branch), qevkit::SystemColor::purple);
    branch->setObjectName("audit-repo-branch");
    headerRow->addWidget(branch);
    headerRow->addStretch(1);
    // The header shows the first commit's relative time; a repository with no commits shows none.
    if (!repo.commits.empty()) {
        auto* when = auditText(repo.commits.front().relTime, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted);
        when->setObjectName("audit-repo-when");
        headerRow->addWidget(when);
    }
    column->addWidget(header);

    // The files block appears only when there are files, and lists at most the first three.
    if (!repo.recentFiles.empty()) {
        auto* files = new QWidget;
        auto* filesColumn = new QVBoxLayout(files);
        filesColumn->setContentsMargins(16, 8, 16, 8);
        filesColumn->setSpacing(3);
        for (std::size_t i = 0; i < repo.recentFiles.size() && i < 3; ++i) {
            auto* row = new QWidget;
            row->setObjectName("audit-file");
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(6);
            auto* count = auditText(std::to_string(repo.recentFiles[i].touches) + "×",
                                    qevkitui::kitFont(Theme::monoSmall), Theme::beacon);
            // A fixed, right-aligned count column keeps the ends of counts such as 3× and 12×
            // lined up.
            count->setFixedWidth(26);
            count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            rowLayout->addWidget(count);
            auto* path = new QLabel;
            path->setFont(qevkitui::kitFont(Theme::monoSmall));
            path->setText(qevkitui::qtext(repo.recentFiles[i].path));
            path->setToolTip(qevkitui::qtext(repo.recentFiles[i].path));
            path->setMinimumWidth(40);
            // The ignored horizontal policy lets a long path be squeezed to the row's width, down
            // to 40 pixels, instead of widening the popup; the tool tip keeps the full path.
            path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            rowLayout->addWidget(path, 1);
            filesColumn->addWidget(row);
        }
        column->addWidget(files);
    }
    // At most five commits are shown, each followed by a divider, the last one included.
    for (std::size_t i = 0; i < repo.commits.size() && i < 5; ++i) {
        column->addWidget(makeLeanCommitRow(repo.commits[i]));
        column->addWidget(divider(0.28));
    }
    return section;
}

AuditView::AuditView(LiveState& live, std::function<void()> refreshAudit, QWidget* parent)
    : QWidget(parent), live_(live), refreshAudit_(std::move(refreshAudit)) {
    setObjectName("audit-view");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // Both signals rebuild the whole body; nothing is updated in place.
    connect(&live_, &LiveState::collisionsChanged, this, &AuditView::rebuild);
    connect(&live_, &LiveState::auditChanged, this, &AuditView::rebuild);
    // Built once here so the tab has content before either signal fires.
    rebuild();
}

void AuditView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only an empty repository list asks for a refresh, and a missing callback is skipped.
    if (live_.auditRepos().empty() && refreshAudit_) refreshAudit_();
}

void AuditView::rebuild() {
    // The old body is hidden and unparented at once, so it leaves the layout now, while
    // deleteLater defers its destruction to the event loop.
    if (body_) {
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto& l10n = qevkit::L10n::shared();

    const CollisionGlance glance = CollisionGlance::make(live_.collisions());
    // The collision block appears only with at least one note; its bottom margin is 4 when a more
    // line follows, else 0.
    if (!glance.notes.empty()) {
        auto* block = new QWidget;
        block->setObjectName("audit-collisions");
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(12, 8, 12, glance.more ? 4 : 0);
        blockColumn->setSpacing(4);
        blockColumn->addWidget(
            auditText(l10n.t("vl.menubar.collisions"), qevkitui::kitFont(Theme::label), Theme::beacon));
        for (const auto& note : glance.notes) {
            auto* view = new qevkitui::StatusNote(qevkitui::qtext(note.icon), qevkitui::qtext(note.text),
                                                  note.hard ? Theme::alert : Theme::beacon);
            view->setObjectName("audit-collision-note");
            blockColumn->addWidget(view);
        }
        if (glance.more) {
            auto* more = auditText(*glance.more, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted);
            more->setObjectName("audit-more");
            blockColumn->addWidget(more);
        }
        column->addWidget(block);
        column->addWidget(divider(0.4));
    }

    const auto& repos = live_.auditRepos();
    // Loading with no repositories gives the reading note; repositories show even while a new load
    // runs; only idle with none gives the empty note.
    switch (auditContent(live_.auditState().kind == qevkit::LoadState::Kind::loading, repos.size())) {
        case AuditContent::reading: {
            auto* note = new qevkitui::StatusNote("hourglass", qevkitui::qtext(l10n.t("vl.menubar.auditView.reading")),
                                                  Theme::beacon);
            note->setObjectName("audit-reading");
            column->addWidget(note);
            break;
        }
        case AuditContent::repositories: {
            auto* scroll = new QScrollArea;
            scroll->setObjectName("audit-repos");
            scroll->setFrameShape(QFrame::NoFrame);
            // A resizable widget with no horizontal bar makes the list follow the popup's width,
            // so long paths are squeezed instead.
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* list = new QWidget;
            auto* listColumn = new QVBoxLayout(list);
            listColumn->setContentsMargins(0, 0, 0, 0);
            listColumn->setSpacing(0);
            for (const auto& repo : repos) listColumn->addWidget(makeLeanRepoSection(repo));
            // The trailing stretch keeps a short list at the top of the scroll area.
            listColumn->addStretch(1);
            scroll->setWidget(list);
            // Stretch 1 gives the scroll area all the height left below the glance.
            column->addWidget(scroll, 1);
            break;
        }
        case AuditContent::empty: {
            auto* note = new qevkitui::StatusNote(
                "clock.arrow.circlepath", qevkitui::qtext(l10n.t("vl.menubar.auditView.noRepos")), Theme::vantorMuted);
            note->setObjectName("audit-empty");
            column->addWidget(note);
            break;
        }
    }
    column->addStretch(0);
    // The new body takes the view's full height, since the old one already left the layout above.
    layout_->addWidget(body_, 1);
}

}  // namespace vantorel
