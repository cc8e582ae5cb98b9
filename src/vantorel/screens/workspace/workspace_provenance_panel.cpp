/*
 * Builds the provenance inspector, a scrolling side panel whose content is torn down and rebuilt
 * on each present call from the face that WorkspaceViewModel::inspector derives from a snapshot.
 * The constructor sets up the scroll area, the content widget and its column once. present empties
 * that column and adds a heading and a tinted status plate. Only when a source is selected does it
 * go on to add sections for the source fields, an optional digest, tags and receipts. Two local
 * helpers add the titled sections and a line of tag chips. The width stays between 290 and 390
 * with no horizontal scrolling, so long values are cut or wrapped rather than widening the panel.
 */
#include "vantorel/screens/workspace/workspace_provenance_panel.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/workspace/workspace_parts.h"
#include "vantorel/screens/workspace/workspace_view_model.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// Adds a titled sub-column to `into` and returns it, so the caller appends the section's own rows
// under the title.
QVBoxLayout* provenanceSection(QVBoxLayout* into, QWidget* owner, const std::string& title) {
    auto* section = new QVBoxLayout();
    section->setSpacing(8);
    section->addWidget(workspaceLabel(title, Theme::label, Theme::vantorInk, owner));
    into->addLayout(section);
    return section;
}

// The tags on one line of chips.
QWidget* provenanceTags(const std::vector<std::string>& tags, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName("workspace-flow-tags");
    // The Ignored horizontal policy keeps the chips' width hint from widening the panel. Chips
    // that do not fit are cut off, since the row never wraps.
    row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    for (const auto& tag : tags) {
        auto* chip = new WorkspacePlate(workspaceColor(Theme::workspaceCanvas),
                                        workspaceColor(Theme::workspaceCanvasBorder), 0, row);
        chip->isCapsule = true;
        auto* inner = new QHBoxLayout(chip);
        inner->setContentsMargins(8, 4, 8, 4);
        auto* text = workspaceLabel(tag, Theme::monoSmall, Theme::vantorInk, chip);
        text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        inner->addWidget(text);
        line->addWidget(chip);
    }
    // The trailing stretch packs the chips against the leading edge.
    line->addStretch(1);
    return row;
}

}  // namespace

WorkspaceProvenancePanel::WorkspaceProvenancePanel(QWidget* parent) : QScrollArea(parent) {
    setObjectName("workspace-provenance-inspector");
    setFrameShape(QFrame::NoFrame);
    // widgetResizable makes the content follow the viewport's width. With the horizontal bar
    // always off, the content never scrolls sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, workspaceColor(Theme::workspaceCanvasSubtle));
    content->setPalette(palette);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(16);
    column_->setAlignment(Qt::AlignTop);
    setWidget(content);
    // The rule along the leading edge.
    setViewportMargins(1, 0, 0, 0);
    // The area's own Window colour is the border token, and the 1-pixel viewport margin above
    // leaves exactly that strip uncovered as the rule.
    setAutoFillBackground(true);
    QPalette rule = this->palette();
    rule.setColor(QPalette::Window, workspaceColor(Theme::workspaceCanvasBorder));
    setPalette(rule);
    content->setPalette(palette);
    setMinimumWidth(290);
    setMaximumWidth(390);
}

void WorkspaceProvenancePanel::present(const qevkit::WorkspaceSnapshot& snapshot) {
    const auto& l10n = qevkit::L10n::shared();
    // The face is derived before the old content is cleared.
    const auto face = WorkspaceViewModel::inspector(snapshot);
    // Everything from a previous present is removed, so repeated calls replace the content rather
    // than append to it.
    clearWorkspaceLayout(column_);
    // host is the content widget set in the constructor; the new labels and plates are parented to
    // it.
    QWidget* host = widget();

    auto* heading = new QHBoxLayout();
    heading->addWidget(workspaceLabel(l10n.t("vl.workspace.provenance"), Theme::title, Theme::vantorInk, host), 1);
    heading->addWidget(new WorkspaceSymbol("info.circle", Theme::vantorMuted, 14, host));
    column_->addLayout(heading);

    // The face's tint fills the plate at 10% opacity and borders it at 25%.
    auto* status = new WorkspacePlate(workspaceColor(face.tint, 0.1), workspaceColor(face.tint, 0.25), 10, host);
    status->setObjectName("workspace-provenance-status");
    status->setAccessibleName(workspaceText(face.headline + ". " + face.detail));
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(12, 12, 12, 12);
    statusRow->setSpacing(12);
    statusRow->addWidget(new WorkspaceSymbol(face.symbol, face.tint, 15, status), 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout();
    lines->setSpacing(4);
    auto* headline = workspaceLabel(face.headline, Theme::label, Theme::vantorInk, status, 0);
    headline->setObjectName("workspace-provenance-headline");
    lines->addWidget(headline);
    auto* detail = workspaceLabel(face.detail, Theme::body, Theme::vantorMuted, status, 0);
    detail->setObjectName("workspace-provenance-detail");
    lines->addWidget(detail);
    statusRow->addLayout(lines, 1);
    column_->addWidget(status);

    // With no selection, only a note and a stretch follow the status plate, and the fields box is
    // never built.
    if (!face.selected) {
        auto* none =
            workspaceLabel(l10n.t("vl.workspace.noSourceIsSelectedThis"), Theme::body, Theme::vantorMuted, host, 0);
        none->setContentsMargins(0, 8, 0, 0);
        column_->addWidget(none);
        column_->addStretch(1);
        return;
    }
    auto* fieldsBox = new QWidget(host);
    fieldsBox->setObjectName("workspace-provenance-fields");
    auto* fields = new QVBoxLayout(fieldsBox);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);
    auto* source = provenanceSection(fields, fieldsBox, l10n.t("vl.evidence.prov.source"));
    for (const auto& [label, value] : face.sourceRows) {
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        auto* name = workspaceLabel(label, Theme::body, Theme::vantorMuted, fieldsBox);
        name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The names sit in a fixed 82-pixel column, so the values line up across rows.
        name->setFixedWidth(82);
        row->addWidget(name);
        // A long value is cut, never widening the panel.
        auto* text = workspaceLabel(value, Theme::body, Theme::vantorInk, fieldsBox);
        // The value can be selected with the mouse, and its tooltip carries the full text when the
        // label is cut.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setToolTip(workspaceText(value));
        row->addWidget(text, 1);
        source->addLayout(row);
    }
    // The digest section appears only when the face has a digest.
    if (face.digest) {
        auto* section = provenanceSection(fields, fieldsBox, l10n.t("vl.evidence.prov.sourceDigest"));
        auto* block = new WorkspacePlate(workspaceColor(Theme::workspaceCanvas), Qt::transparent, 6, fieldsBox);
        auto* inner = new QVBoxLayout(block);
        inner->setContentsMargins(8, 8, 8, 8);
        // The digest wraps anywhere and can be selected whole.
        auto* digest = new QPlainTextEdit(workspaceText(*face.digest), block);
        digest->setObjectName("workspace-provenance-digest");
        digest->setReadOnly(true);
        digest->setFrameShape(QFrame::NoFrame);
        // WrapAnywhere breaks inside a token, which a digest with no spaces needs in order to wrap
        // at all.
        digest->setWordWrapMode(QTextOption::WrapAnywhere);
        digest->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        digest->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        digest->setFont(qevkitui::kitFont(Theme::monoSmall));
        QPalette ink = digest->palette();
        ink.setColor(QPalette::Text, workspaceColor(Theme::vantorInk));
        ink.setColor(QPalette::Base, workspaceColor(Theme::workspaceCanvas));
        digest->setPalette(ink);
        digest->document()->setDocumentMargin(0);
        // The height is three line spacings plus 4 pixels; with a 15-pixel spacing, for example,
        // that is 49. With both scroll bars off, text past three lines stays out of view.
        digest->setFixedHeight(QFontMetrics(digest->font()).lineSpacing() * 3 + 4);
        // The Ignored width keeps the digest's width hint from widening the panel.
        digest->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        inner->addWidget(digest);
        section->addWidget(block);
    }
    if (!face.tags.empty())
        provenanceSection(fields, fieldsBox, l10n.t("vl.evidence.prov.tags"))
            ->addWidget(provenanceTags(face.tags, fieldsBox));
    auto* receipts = provenanceSection(fields, fieldsBox, l10n.t("vl.evidence.prov.receipts"));
    // The receipts section is always shown; with no receipts, it holds a placeholder line.
    if (face.receipts.empty())
        receipts->addWidget(
            workspaceLabel(l10n.t("vl.workspace.noReceiptsSupplied"), Theme::body, Theme::vantorMuted, fieldsBox));
    for (const auto& receipt : face.receipts) {
        auto* row = new QHBoxLayout();
        row->setSpacing(6);
        row->addWidget(new WorkspaceSymbol("checkmark.circle", Theme::vantorInk, 12, fieldsBox));
        row->addWidget(workspaceLabel(receipt, Theme::body, Theme::vantorInk, fieldsBox, 0), 1);
        receipts->addLayout(row);
    }
    column_->addWidget(fieldsBox);
    // The trailing stretch keeps the sections at the top when the panel is taller than its
    // content.
    column_->addStretch(1);
}

}  // namespace vantorel
