/*
 * Turns a LiveBoardModel into widgets for the tray popup's live board: a summary line, an optional
 * note, and then either a column of LiveRow widgets with faded dividers or a single placeholder
 * note. setModel throws away the whole previous body and builds a new one, so no widget state
 * carries over between models. Each LiveRow lays out one LiveBoardRow on two lines, adding the
 * branch and the dirty marker only when the row carries them.
 */
#include "vantorel/screens/live/live_view.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/dot.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/middle_cut_text.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"

namespace vantorel {

namespace {

using qevkit::ColorToken;
using qevkit::FontWeight;
using qevkit::Theme;

// The tertiary label colour, used for the separator, the scope word and the working directory.
constexpr ColorToken kLiveTertiary = qevkit::SystemColor::tertiaryLabel;

using qevkitui::qtext;

// Makes a KitText with its own font, colour and object name; the object names are the ones listed
// in the header.
qevkitui::KitText* liveText(const std::string& value, QFont font, ColorToken color, const char* name) {
    auto* label = new qevkitui::KitText(qtext(value));
    label->setObjectName(name);
    label->setFont(font);
    label->setColor(color);
    return label;
}

using qevkitui::Dot;

using qevkitui::MiddleCutText;

// A small symbol before a monospace value, both in the same colour, in a zero-margin row with 3 px
// between them. The box's accessible name is set to the value.
QWidget* symbolLabel(const char* symbol, const std::string& value, ColorToken color, const char* name) {
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(new qevkitui::SymbolView(symbol, color, 10));
    auto* label = liveText(value, qevkitui::kitFont(Theme::monoSmall), color, "text");
    row->addWidget(label);
    box->setAccessibleName(qtext(value));
    return box;
}

// Wraps a model note, with its icon, text and tint, in the kit's StatusNote under the given object
// name.
QWidget* liveNote(const qevkit::LiveBoardModel::Note& n, const char* name) {
    auto* widget = new qevkitui::StatusNote(qtext(n.icon), qtext(n.text), n.tint);
    widget->setObjectName(name);
    return widget;
}

}  // namespace

LiveRow::LiveRow(const qevkit::LiveBoardRow& row, QWidget* parent) : QWidget(parent), row_(row) {
    setObjectName("live-row");
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);
    outer->setSpacing(10);

    // The dot has its own column, with a 4 px top margin and a stretch beneath it, so it stays at
    // the top however tall the row grows.
    auto* dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, 4, 0, 0);
    auto* dot = new Dot(row.dotColor);
    dot->setObjectName("dot");
    dotColumn->addWidget(dot);
    dotColumn->addStretch(1);
    outer->addLayout(dotColumn);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    // Stretch 1 gives the text column all the width left after the dot.
    outer->addLayout(lines, 1);

    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(
        liveText(row.project, qevkitui::kitFont(12, FontWeight::semibold), qevkit::SystemColor::label, "project"));
    auto* badge = new qevkitui::Badge(qtext(row.surface), row.surfaceColor);
    badge->setObjectName("surface");
    first->addWidget(badge);
    // The branch appears only when the row has one. The stretch after it pushes the age to the
    // right edge.
    if (row.branch)
        first->addWidget(
            liveText(*row.branch, qevkitui::kitFont(Theme::monoSmall), qevkit::SystemColor::secondaryLabel, "branch"));
    first->addStretch(1);
    // The age uses the primary label colour when agePrimary is set, and the secondary one
    // otherwise.
    first->addWidget(liveText(row.age, qevkitui::kitFont(Theme::monoSmall),
                              row.agePrimary ? qevkit::SystemColor::label : qevkit::SystemColor::secondaryLabel,
                              "age"));
    lines->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(symbolLabel("number", row.sessionShort, qevkit::SystemColor::secondaryLabel, "session-short"));
    // The dirty marker needs both a word and a colour; if either is missing, it is left out.
    if (row.dirtyWord && row.dirtyColor)
        second->addWidget(symbolLabel("doc.badge.gearshape", *row.dirtyWord, *row.dirtyColor, "dirty"));
    // The working directory gets stretch 1, so it takes whatever width the session and dirty
    // labels leave.
    auto* cwd = new MiddleCutText(qtext(row.cwd), qevkitui::kitFont(Theme::monoSmall), kLiveTertiary);
    cwd->setObjectName("cwd");
    second->addWidget(cwd, 1);
    lines->addLayout(second);

    // Screen readers get "project, surface" for the whole row.
    setAccessibleName(qtext(row.project + ", " + row.surface));
}

LiveView::LiveView(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    setObjectName("live-board");
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // Setting an empty model here means body_ exists before any scan has reported.
    setModel(qevkit::LiveBoardModel{});
}

void LiveView::setModel(const qevkit::LiveBoardModel& model) {
    model_ = model;
    // The old body is removed and deleted at once, with all its children, before the new one is
    // built.
    if (body_) {
        layout_->removeWidget(body_);
        delete body_;
    }
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* summary = new QWidget;
    summary->setObjectName("live-summary");
    auto* line = new QHBoxLayout(summary);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(6);
    line->addWidget(liveText(model.activePhrase, qevkitui::kitFont(11, FontWeight::semibold),
                             qevkit::SystemColor::label, "live-active"));
    line->addWidget(liveText("·", qevkitui::kitFont(11), kLiveTertiary, "separator"));
    line->addWidget(
        liveText(model.modelsText, qevkitui::kitFont(11), qevkit::SystemColor::secondaryLabel, "live-models"));
    line->addStretch(1);
    line->addWidget(liveText(model.scopeWord, qevkitui::kitFont(Theme::monoSmall), kLiveTertiary, "live-scope"));
    column->addWidget(summary);

    // The unreadable-roots note appears whenever the model carries one, above whatever content
    // follows.
    if (model.unreadableNote) column->addWidget(liveNote(*model.unreadableNote, "live-unreadable-note"));

    using Content = qevkit::LiveBoardModel::Content;
    if (model.content == Content::sessions) {
        // The popup's tab scrolls: a scroll area of the list's own would
        // squeeze it to a row or two.
        auto* list = new QWidget;
        list->setObjectName("live-sessions");
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        // A divider follows every row, the last one included. Its 40% opacity effect is owned by
        // the divider itself.
        for (const auto& row : model.rows) {
            rows->addWidget(new LiveRow(row));
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            auto* fade = new QGraphicsOpacityEffect(divider);
            fade->setOpacity(0.4);
            divider->setGraphicsEffect(fade);
            rows->addWidget(divider);
        }
        column->addWidget(list);
        column->addStretch(1);
    } else if (model.placeholder) {
        column->addWidget(
            liveNote(*model.placeholder, model.content == Content::scanning ? "live-scanning" : "live-empty"));
        column->addStretch(1);
    }
    // The new body goes into the zero-margin layout, where the old body no longer is.
    layout_->addWidget(body_);
}

}  // namespace vantorel
