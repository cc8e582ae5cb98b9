/*
 * Draws the autonomous-directive board: a fixed header (title, "on" badge, mode line, a refusal
 * line hidden until needed, a divider and the board title) with a content block below it that
 * show() replaces from each snapshot. Each directive row becomes a card with a severity chip,
 * title, issue time, stage track, who line, optional loud and answer lines, and copy buttons.
 * Every copy button is registered under a marker in buttons_. Copying writes the pasteboard,
 * remembers that marker in copied_ and relabels every button, so only the last copied one reads
 * "copied". Button rows lay out side by side or stacked depending on their width.
 */
#include "vantorel/screens/directives/directive_board_view.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/directives/face/directive_board_face.h"
#include "qevkit/findings/copy/copy_pasteboard.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/directives/stage_track.h"

namespace vantorel {

namespace {

using qevkit::ColorToken;
using qevkit::FontWeight;
using qevkit::DirectiveBoard::Row;
namespace Face = qevkit::DirectiveBoardFace;
namespace Board = qevkit::DirectiveBoard;

using qevkitui::qtext;

// Paths and refusals come from agents' files: a tooltip shows them as text,
// never as markup.
QString plainTip(const std::string& text) {
    // The escaped text keeps its spaces and line breaks through the pre white-space span, and any
    // markup characters show as written.
    return QStringLiteral("<span style=\"white-space:pre\">") + qtext(text).toHtmlEscaped() + QStringLiteral("</span>");
}
std::string t(const char* key) { return qevkit::L10n::shared().t(key); }

qevkitui::KitText* boardText(const std::string& value, double size, FontWeight weight, ColorToken color, int maxLines) {
    auto* label = new qevkitui::KitText(qtext(value));
    label->setFont(qevkitui::kitFont(size, weight));
    label->setColor(color);
    label->setMaxLines(maxLines);
    // One line never wraps; any other limit, including 0, wraps.
    label->setWordWrap(maxLines != 1);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // Plain text format and no interaction, so the label neither reads markup nor takes the mouse.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A rounded plate and outline behind its children.
class BoardPlate : public QWidget {
public:
    struct Look {
        ColorToken fill;
        double fillOpacity = 1;
        double radius = 8;
        ColorToken stroke;
        double strokeOpacity = 1;
        double strokeWidth = 1;
        bool dashed = false;
        bool filled = true;
    };
    explicit BoardPlate(Look look, QWidget* parent = nullptr) : QWidget(parent), look_(look) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Insetting by half the stroke width keeps the whole stroke inside the widget.
        const double inset = look_.strokeWidth / 2;
        const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        QPainterPath shape;
        shape.addRoundedRect(box, look_.radius, look_.radius);
        if (look_.filled) p.fillPath(shape, qevkitui::tokenColor(look_.fill, look_.fillOpacity));
        QPen pen(qevkitui::tokenColor(look_.stroke, look_.strokeOpacity), look_.strokeWidth);
        // Qt measures dash patterns in pen widths, so dividing by the width keeps 4 points on and
        // 3 off: at width 1.5 the pattern is about 2.67 and 2 widths.
        if (look_.dashed) pen.setDashPattern({4 / look_.strokeWidth, 3 / look_.strokeWidth});
        p.strokePath(shape, pen);
    }

private:
    Look look_;
};

// A text in a capsule: filled (the severity chip) or outlined (the state badge).
class Capsule : public QWidget {
public:
    Capsule(const std::string& value, ColorToken ink, bool filled) : ink_(ink), filled_(filled) {
        auto* row = new QHBoxLayout(this);
        // The outlined badge gets one more point on each side than the filled chip.
        row->setContentsMargins(filled ? 6 : 7, 2, filled ? 6 : 7, 2);
        row->addWidget(boardText(value, 10, FontWeight::semibold, ink, 1));
        // Fixed size policy keeps the capsule at its text's size instead of stretching across the
        // row.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height makes the ends fully round.
        const double r = box.height() / 2;
        if (filled_) {
            p.setPen(Qt::NoPen);
            // Filled capsules are a 14% tint of the ink without an outline; outlined ones draw a
            // 60% ink line without a fill.
            p.setBrush(qevkitui::tokenColor(ink_, 0.14));
        } else {
            p.setPen(QPen(qevkitui::tokenColor(ink_, 0.6), 1));
            p.setBrush(Qt::NoBrush);
        }
        p.drawRoundedRect(box, r, r);
    }

private:
    ColorToken ink_;
    bool filled_;
};

// An icon and a wrapping text, top-aligned.
QWidget* iconLine(const char* symbol, double iconSize, ColorToken iconInk, qevkitui::KitText* label, int spacing) {
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    auto* icon = new qevkitui::SymbolView(symbol, iconInk, iconSize);
    // Top alignment keeps the icon beside the first line when the label wraps onto several.
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    return line;
}

QWidget* boardNote(const std::string& value, ColorToken ink) {
    // The note is outlined only: its look sets filled false, so no fill is painted.
    auto* plate = new BoardPlate({qevkit::IvuColor::card, 1, 8, qevkit::IvuColor::line, 1, 1, true, false});
    plate->setObjectName("autonomous-directive-note");
    auto* column = new QVBoxLayout(plate);
    column->setContentsMargins(10, 10, 10, 10);
    column->addWidget(boardText(value, 12, FontWeight::regular, ink, 0));
    return plate;
}

// Side by side while they fit, else stacked.
class Actions : public QWidget {
public:
    Actions() {
        layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(8);
    }
    void add(QWidget* button) {
        layout_->addWidget(button, 0, Qt::AlignLeft | Qt::AlignVCenter);
        buttons_.push_back(button);
    }
    void finish() { layout_->addStretch(1); }
    bool fits(int width) const {
        // Needed width is every button's preferred width plus 8 per gap: buttons of 120 and 90
        // need 8 + 210 = 218.
        int needed = 8 * std::max<int>(0, static_cast<int>(buttons_.size()) - 1);
        for (QWidget* b : buttons_) needed += b->sizeHint().width();
        return needed <= width;
    }
    bool stacked() const { return layout_->direction() == QBoxLayout::TopToBottom; }
    // Stacked, the row needs only its widest button.
    QSize minimumSizeHint() const override {
        int width = 0;
        // Letting the row shrink to its widest button is what allows a width too narrow for side
        // by side, which then stacks the row.
        for (QWidget* b : buttons_) width = std::max(width, b->minimumSizeHint().width());
        return {width, QWidget::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        const bool stack = !fits(event->size().width());
        // The layout is changed only when stacking flips, so resizes that keep the same
        // arrangement leave it alone.
        if (stack != stacked()) {
            layout_->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
            // Stacked buttons sit 6 apart, side by side 8, matching the gap assumed in fits().
            layout_->setSpacing(stack ? 6 : 8);
            // The card asks again how tall the row now is.
            updateGeometry();
        }
        QWidget::resizeEvent(event);
    }

private:
    QBoxLayout* layout_;
    std::vector<QWidget*> buttons_;
};

}  // namespace

DirectiveBoardView::DirectiveBoardView(qevkit::CopyPasteboard& pasteboard, std::string home, QWidget* parent)
    : QWidget(parent), pasteboard_(pasteboard), home_(std::move(home)) {
    setObjectName("autonomous-directive-board");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(12);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    auto* title = boardText(qevkit::L10n::shared().t("qev.autonomous.title"), 10, FontWeight::semibold,
                            qevkit::VantorColor::muted, 1);
    // The title is shown in upper case with 1.1 tracking.
    title->setText(title->text().toUpper());
    title->setTracking(1.1);
    headerRow->addWidget(title, 0, Qt::AlignVCenter);
    auto* badge = new Capsule(t("qev.autonomous.state.on"), qevkit::StateColor::observed, false);
    badge->setObjectName("autonomous-directive-state");
    headerRow->addWidget(badge, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    column_->addWidget(header);

    auto* mode = iconLine("bolt.horizontal.circle.fill", 18, qevkit::IvuColor::core,
                          boardText(t("qev.autonomous.on"), 12, FontWeight::regular, qevkit::VantorColor::ink, 0), 12);
    mode->setObjectName("autonomous-directive-mode");
    mode->setAccessibleName(qtext(t("qev.autonomous.on")));
    column_->addWidget(mode);

    refusal_ = iconLine(
        "exclamationmark.triangle.fill", 12, qevkit::StateColor::attention,
        boardText(t("qev.autonomous.board.refused"), 11, FontWeight::medium, qevkit::StateColor::attention, 0), 6);
    refusal_->setObjectName("autonomous-directive-refused");
    // Hidden until show() gets a snapshot whose outcome is a refusal.
    refusal_->hide();
    column_->addWidget(refusal_);

    // A 1-point strip drawn by its half-opacity fill; its stroke has opacity 0.
    auto* divider = new BoardPlate({qevkit::IvuColor::line, 0.5, 0, qevkit::IvuColor::line, 0, 0, false, true});
    divider->setFixedHeight(1);
    column_->addWidget(divider);
    column_->addWidget(
        boardText(t("qev.autonomous.board.title"), 13, FontWeight::semibold, qevkit::VantorColor::ink, 1));
}

void DirectiveBoardView::show(const qevkit::DirectiveBoardSnapshot& snapshot) {
    // A refusal is an outcome that is present but holds an error; a missing outcome is not one.
    const bool refused = snapshot.outcome && !snapshot.outcome->has_value();
    refusal_->setVisible(refused);
    // The error text goes through plainTip, and the tooltip is cleared when there is no refusal.
    refusal_->setToolTip(refused ? plainTip(snapshot.outcome->error().description()) : QString());

    // The markers all name buttons inside the old content, so they are dropped before that content
    // goes.
    buttons_.clear();
    if (content_) {
        // Out of the tree at once, so nothing finds the old rows; deleted later
        // in case this runs from one of their own signals.
        column_->removeWidget(content_);
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = new QWidget;
    auto* rows = new QVBoxLayout(content_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    // An unreadable reading gets the attention note; a non-empty list gets one card per row;
    // anything else gets the "nothing issued" note.
    if (std::holds_alternative<Board::Unreadable>(snapshot.reading)) {
        rows->addWidget(boardNote(t("qev.autonomous.board.unreadable"), qevkit::StateColor::attention));
    } else if (const auto* list = std::get_if<Board::Rows>(&snapshot.reading); list && !list->rows.empty()) {
        for (const Row& row : list->rows) rows->addWidget(rowCard(row, snapshot.at));
    } else {
        rows->addWidget(boardNote(t("qev.autonomous.board.nothingIssued"), qevkit::VantorColor::muted));
    }
    // Added last, below the fixed header widgets.
    column_->addWidget(content_);
    // Added to a board already on screen, the new rows must be shown too.
    if (isVisible()) content_->show();
}

QWidget* DirectiveBoardView::rowCard(const Row& row, qevkit::TimePoint now) {
    const ColorToken ink = Face::ink(row);
    const bool loud = row.loud.has_value();
    // Loud rows are outlined in their own ink at 70% and 1.5 points; the rest get the 1-point line
    // colour.
    auto* card = new BoardPlate({qevkit::IvuColor::cardRaised, 0.55, 10, loud ? ink : qevkit::IvuColor::line,
                                 loud ? 0.7 : 1.0, loud ? 1.5 : 1.0, false, true});
    card->setObjectName(qtext("autonomous-directive-" + row.id));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(7);
    const qevkit::L10n& l10n = qevkit::L10n::shared();

    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(8);
    auto* chip = new Capsule(Face::severityWord(row, l10n), ink, true);
    chip->setObjectName("autonomous-directive-chip");
    headRow->addWidget(chip, 0, Qt::AlignTop);
    auto* title = boardText(Face::title(row, l10n), 13, FontWeight::semibold, qevkit::VantorColor::ink, 2);
    title->setObjectName("autonomous-directive-title");
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    headRow->addWidget(title, 1, Qt::AlignTop);
    headRow->addSpacing(4);
    auto* issued = boardText(Face::issuedLine(row, now, l10n), 11, FontWeight::regular, qevkit::VantorColor::muted, 1);
    issued->setObjectName("autonomous-directive-issued");
    issued->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The issue time keeps its full width, so the title wraps (up to two lines) rather than the
    // time being cut.
    issued->setMinimumWidth(issued->sizeHint().width());
    headRow->addWidget(issued, 0, Qt::AlignTop);
    column->addWidget(head);

    column->addWidget(new StageTrack(row.stage));

    auto* who = boardText(Face::whoLine(row, home_, l10n), 11, FontWeight::regular, qevkit::VantorColor::muted, 3);
    who->setObjectName("autonomous-directive-who");
    column->addWidget(who);

    // The loud and answer lines appear only when the face returns text for them.
    if (const auto line = Face::loudLine(row, now, l10n)) {
        auto* loudLine =
            iconLine("exclamationmark.triangle.fill", 12, ink, boardText(*line, 11, FontWeight::semibold, ink, 0), 6);
        loudLine->setObjectName("autonomous-directive-loud");
        column->addWidget(loudLine);
    }
    if (const auto answer = Face::answerLine(row, l10n)) {
        auto* answerLine = boardText(*answer, 11, FontWeight::regular, qevkit::VantorColor::ink, 0);
        answerLine->setObjectName("autonomous-directive-answer");
        column->addWidget(answerLine);
    }
    column->addWidget(actions(row));
    return card;
}

QWidget* DirectiveBoardView::actions(const Row& row) {
    auto* box = new Actions;
    box->setObjectName("autonomous-directive-actions");
    auto* agent = new qevkitui::VantorButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::indigo});
    agent->setObjectName("autonomous-directive-copy");
    agent->setToolTip(qtext(t("qev.copy.forYourAgentHelp")));
    const std::string agentMarker = row.id + "#agent";
    // The button copies the row's body; the body and marker are captured by value because the row
    // is gone by the time it is clicked.
    connect(agent, &QAbstractButton::clicked, this, [this, body = row.body, agentMarker] { copy(body, agentMarker); });
    // The agent button is always there, under the row id plus "#agent".
    buttons_[agentMarker] = {agent, "qev.copy.forYourAgent"};
    label(agentMarker);
    box->add(agent);
    // A file-and-line button is added only when the row has a place, and its tooltip shows that
    // place as plain text.
    if (const auto place = row.fileLine()) {
        auto* fileLine = new qevkitui::VantorButton(qevkitui::VantorQuietButtonStyle{});
        fileLine->setObjectName("autonomous-directive-copy-place");
        fileLine->setToolTip(plainTip(*place));
        const std::string placeMarker = row.id + "#place";
        connect(fileLine, &QAbstractButton::clicked, this,
                [this, text = *place, placeMarker] { copy(text, placeMarker); });
        buttons_[placeMarker] = {fileLine, "qev.copy.fileLine"};
        label(placeMarker);
        box->add(fileLine);
    }
    // The trailing stretch keeps side-by-side buttons packed to the left.
    box->finish();
    return box;
}

void DirectiveBoardView::copy(const std::string& text, const std::string& marker) {
    pasteboard_.write(text);
    // copied_ outlives show(), so a rebuilt button with the same marker still reads "copied".
    copied_ = marker;
    // Every button is relabelled, which turns the previously copied one back to its own title.
    relabel();
}

void DirectiveBoardView::label(const std::string& marker) {
    // at() requires a registered marker; actions() registers each marker before labelling it.
    const CopyButton& entry = buttons_.at(marker);
    const bool done = copied_ == marker;
    // The copied button shows the "copied" title and the selected icon; the others show their own
    // title and the copy icon.
    const std::string title = qevkit::L10n::shared().t(done ? "qev.copy.copied" : entry.titleKey);
    entry.button->setContent(new qevkitui::VantorLabel(
        qtext(title), done ? qevkit::VantorIcon::selected : qevkit::VantorIcon::copy, qevkit::IconHue::indigo));
    entry.button->setAccessibleText(qtext(title));
    // The row of buttons may now fit side by side, or no longer.
    if (QWidget* row = entry.button->parentWidget()) row->updateGeometry();
}

void DirectiveBoardView::relabel() {
    for (const auto& [marker, entry] : buttons_) label(marker);
}

void DirectiveBoardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    // The board is a card with a 12-point radius, filled in the card colour and outlined in the
    // line colour.
    p.fillPath(shape, qevkitui::tokenColor(qevkit::IvuColor::card));
    p.strokePath(shape, QPen(qevkitui::tokenColor(qevkit::IvuColor::line), 1));
}

}  // namespace vantorel
