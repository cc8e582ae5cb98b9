/*
 * Builds the shared pieces of the workspace and research lenses, with every colour resolved in the
 * light appearance through workspaceColor. The free functions create widgets and layouts under the
 * parent they are given and return them for the caller to place: labels, notice bars, cards, count
 * capsules, loading skeletons, empty-state plates and buttons. WorkspacePlate paints the rounded
 * fill and border that most of these pieces sit on. clearWorkspaceLayout empties a layout so a
 * view can rebuild its content from scratch. ResearchDestructiveButton fixes its face at
 * construction, so showing a change of armed state takes a new button.
 */
#include "vantorel/screens/workspace/workspace_parts.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/button_metrics.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

using qevkit::Theme;

// The appearance is always light. `opacity` is passed on to tokenColor and defaults to 1.0.
QColor workspaceColor(const qevkit::ColorToken& token, double opacity) {
    return qevkitui::tokenColor(token, qevkit::Appearance::light, opacity);
}

QString workspaceText(const std::string& text) { return QString::fromStdString(text); }

QLabel* workspaceLabel(const std::string& text, const qevkit::FontStyle& style, const qevkit::ColorToken& color,
                       QWidget* parent, int lines) {
    auto* label = new QLabel(workspaceText(text), parent);
    label->setFont(qevkitui::kitFont(style));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, workspaceColor(color));
    label->setPalette(palette);
    label->setTextFormat(Qt::PlainText);
    // A count of 1 stays on one line. A count of 0 or anything above 1 wraps, and only counts
    // above 1 also cap the height below.
    label->setWordWrap(lines != 1);
    // Texts give way to the width they are offered rather than widen it.
    label->setMinimumWidth(1);
    // The cap is the line spacing times `lines` plus 2 pixels. For example, 3 lines with a
    // 16-pixel spacing give 50; text past that height is cut off.
    if (lines > 1) label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * lines + 2);
    return label;
}

// The token is kept as well as handed to SymbolView, so glyphColor can resolve it in the light
// appearance.
WorkspaceSymbol::WorkspaceSymbol(const std::string& name, qevkit::ColorToken tint, double size, QWidget* parent)
    : qevkitui::SymbolView(QString::fromStdString(name), tint, size, parent), lightTint_(tint) {}

QColor WorkspaceSymbol::glyphColor() const { return workspaceColor(lightTint_); }

WorkspacePlate::WorkspacePlate(QColor fill, QColor border, double radius, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), radius_(radius) {}

void WorkspacePlate::setColors(QColor fill, QColor border) {
    fill_ = fill;
    border_ = border;
    update();
}

void WorkspacePlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is inset half a pixel on each side, so the 1-pixel stroke centred on its edge falls
    // wholly inside the widget instead of being half clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A capsule's radius is half its current height, so its ends stay fully round at any height.
    // radius_ is ignored in that case.
    const double radius = isCapsule ? box.height() / 2 : radius_;
    // A border with zero alpha draws no stroke at all, so plates given a transparent border, such
    // as the skeleton bars, show their fill only.
    painter.setPen(border_.alpha() ? QPen(border_, 1) : Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(box, radius, radius);
}

void clearWorkspaceLayout(QBoxLayout* layout) {
    // Taking item 0 until takeAt returns null empties the layout from the front. Each item taken
    // is then owned here and deleted at the end of the pass.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the tree at once, so a lookup by name finds the new one.
            widget->hide();
            widget->setParent(nullptr);
            // deleteLater defers the deletion until control returns to the event loop, so a widget
            // whose own signal led to this clear is not freed during that call.
            widget->deleteLater();
        }
        // Nested box layouts are emptied recursively before their item is deleted below.
        if (auto* inner = qobject_cast<QBoxLayout*>(item->layout())) clearWorkspaceLayout(inner);
        delete item;
    }
}

void addCentredText(QBoxLayout* column, QLabel* text, int maxWidth) {
    text->setAlignment(Qt::AlignHCenter);
    text->setMaximumWidth(maxWidth);
    // The label's stretch of 1000 against 1 on each side gives it nearly all the width, up to
    // maxWidth. Any width beyond that goes to the two equal stretches, which centres the label.
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(text, 1000);
    row->addStretch(1);
    column->addLayout(row);
}

QWidget* researchEmptyPlate(const qevkit::ResearchEmptyState& state, QWidget* parent) {
    auto* plate = new QWidget(parent);
    // The object name records whether the state is unknown or just empty. The accessible name
    // joins title and body as "title. body".
    plate->setObjectName(state.isUnknown ? "research-empty-unknown" : "research-empty-none");
    plate->setAccessibleName(workspaceText(state.title + ". " + state.body));
    auto* column = new QVBoxLayout(plate);
    column->setContentsMargins(0, 28, 0, 28);
    column->setSpacing(12);
    auto* symbol =
        new WorkspaceSymbol(state.systemImage, state.isUnknown ? Theme::beacon : Theme::vantorMuted, 26, plate);
    symbol->setObjectName("research-empty-symbol");
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* title = workspaceLabel(state.title, Theme::title, Theme::vantorInk, plate);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* body = workspaceLabel(state.body, Theme::bodyDesktop, Theme::vantorMuted, plate, 0);
    body->setObjectName("research-empty-body");
    addCentredText(column, body, 460);
    return plate;
}

QWidget* researchNoticeBar(const std::string& message, bool isCaution, QWidget* parent) {
    const qevkit::ColorToken tint = isCaution ? Theme::beacon : Theme::vantorMuted;
    // The caution flag picks both the tint and the symbol. The tint fills at 10% opacity and
    // borders at 25%.
    auto* bar = new WorkspacePlate(workspaceColor(tint, 0.1), workspaceColor(tint, 0.25), 10, parent);
    bar->setObjectName("research-notice");
    bar->setAccessibleName(workspaceText(message));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    row->addWidget(new WorkspaceSymbol(isCaution ? "exclamationmark.triangle" : "info.circle", tint, 13, bar), 0,
                   Qt::AlignTop);
    row->addWidget(workspaceLabel(message, Theme::body, Theme::vantorInk, bar, 0), 1);
    return bar;
}

QWidget* researchLensHeader(const std::string& title, const std::string& subtitle, QWidget* parent) {
    auto* header = new QWidget(parent);
    header->setAccessibleName(workspaceText(title + ". " + subtitle));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(workspaceLabel(title, Theme::title, Theme::vantorInk, header));
    column->addWidget(workspaceLabel(subtitle, Theme::body, Theme::vantorMuted, header, 0));
    return header;
}

// `content` must point to a writable pointer. It receives the card's column, which has 16-pixel
// margins and 12-pixel spacing, and the caller fills that column.
WorkspacePlate* researchCard(QWidget* parent, QVBoxLayout** content) {
    auto* card = new WorkspacePlate(workspaceColor(Theme::workspaceCanvasSubtle),
                                    workspaceColor(Theme::workspaceCanvasBorder), 10, parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    *content = column;
    return card;
}

QWidget* researchResultCount(const std::string& label, QWidget* parent) {
    auto* capsule = new WorkspacePlate(workspaceColor(Theme::workspaceCanvasSubtle),
                                       workspaceColor(Theme::workspaceCanvasBorder), 0, parent);
    capsule->isCapsule = true;
    capsule->setObjectName("research-result-count");
    capsule->setAccessibleName(workspaceText(label));
    auto* row = new QHBoxLayout(capsule);
    row->setContentsMargins(8, 2, 8, 2);
    auto* text = workspaceLabel(label, Theme::monoSmall, Theme::vantorMuted, capsule);
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    text->setObjectName("research-result-count-label");
    row->addWidget(text);
    // A fixed size both ways keeps the capsule at its text's size, so it never stretches inside a
    // row or column.
    capsule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return capsule;
}

// Draws `rowCount` placeholder rows under two heading bars; a count of zero or less leaves only
// the heading bars.
QWidget* researchLoadingSkeleton(int rowCount, QWidget* parent) {
    auto* skeleton = new QWidget(parent);
    skeleton->setObjectName("research-loading-skeleton");
    skeleton->setAccessibleName(workspaceText(qevkit::L10n::shared().t("vl.research.loadingResearchData")));
    auto* column = new QVBoxLayout(skeleton);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    const QColor bar = workspaceColor(Theme::workspaceCanvasBorder);
    // The colour is taken by value, so setAlphaF changes only this bar's copy. The transparent
    // border means the bars draw no stroke.
    auto addBar = [](QBoxLayout* into, QWidget* owner, QColor color, int w, int h, double opacity, double radius) {
        color.setAlphaF(opacity);
        auto* shape = new WorkspacePlate(color, Qt::transparent, radius, owner);
        shape->setFixedSize(w, h);
        into->addWidget(shape, 0, Qt::AlignLeft);
    };
    // The two heading bars are 180x14 at 50% opacity and 320x11 at 30%.
    addBar(column, skeleton, bar, 180, 14, 0.5, 4);
    addBar(column, skeleton, bar, 320, 11, 0.3, 4);
    for (int i = 0; i < rowCount; ++i) {
        auto* row = new WorkspacePlate(workspaceColor(Theme::workspaceCanvasSubtle), bar, 10, skeleton);
        row->setObjectName("research-loading-skeleton-row");
        // The content of a row is 16 + 12 + 8 + 10 + 16 = 62 pixels (margins, bar, spacing, bar,
        // margins), which fits within the fixed 72.
        row->setFixedHeight(72);
        auto* inner = new QVBoxLayout(row);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->setSpacing(8);
        addBar(inner, row, bar, 140, 12, 0.5, 3);
        addBar(inner, row, bar, 220, 10, 0.3, 3);
        column->addWidget(row);
    }
    return skeleton;
}

ResearchDestructiveButton::ResearchDestructiveButton(const Face& face, std::function<void()> arm,
                                                     std::function<void()> confirm, QWidget* parent)
    : QPushButton(workspaceText(face.isArmed ? face.armedTitle : face.title), parent) {
    setObjectName(workspaceText(face.identifier));
    setEnabled(face.isEnabled);
    setAccessibleDescription(workspaceText(qevkit::L10n::shared().t(face.isArmed ? "vl.research.pressAgainToRemoveIt"
                                                                                 : "vl.research.pressOnceToArmThen")));
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, workspaceColor(face.isArmed ? Theme::alert : Theme::vantorMuted));
    setPalette(palette);
    // `armed` is captured by value, so each click calls confirm when the face was built armed and
    // arm otherwise.
    const bool armed = face.isArmed;
    connect(this, &QPushButton::clicked, this, [armed, arm = std::move(arm), confirm = std::move(confirm)] {
        if (armed)
            confirm();
        else
            arm();
    });
}

QPushButton* workspaceButton(const std::string& title, const std::string& identifier, QWidget* parent, bool primary) {
    auto* button = new QPushButton(workspaceText(title), parent);
    // An empty identifier leaves the object name unset.
    if (!identifier.empty()) button->setObjectName(workspaceText(identifier));
    button->setFont(qevkitui::kitFont(primary ? Theme::label : Theme::body));
    if (primary) {
        QPalette palette = button->palette();
        // Only the Active and Inactive groups get the signal colours here. Disabled gets its own
        // blend below.
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Button, workspaceColor(Theme::signal));
            palette.setColor(group, QPalette::ButtonText, QColor(Qt::white));
        }
        // Off, it fades into the canvas as the kit's buttons do, so it never
        // reads as one to press. Mixed opaque: the style fills a button's
        // face without its colour's transparency.
        const double faded = qevkit::VantorButtonMetrics::disabledOpacity;
        // Each channel is top * faded + under * (1 − faded). With a factor of 0.5, for instance,
        // white over a black canvas gives mid grey. fromRgbF leaves the result fully opaque.
        const auto mix = [faded](QColor top, QColor under) {
            return QColor::fromRgbF(static_cast<float>(top.redF() * faded + under.redF() * (1 - faded)),
                                    static_cast<float>(top.greenF() * faded + under.greenF() * (1 - faded)),
                                    static_cast<float>(top.blueF() * faded + under.blueF() * (1 - faded)));
        };
        const QColor canvas = workspaceColor(Theme::workspaceCanvas);
        palette.setColor(QPalette::Disabled, QPalette::Button, mix(workspaceColor(Theme::signal), canvas));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, mix(QColor(Qt::white), canvas));
        button->setPalette(palette);
    }
    return button;
}

}  // namespace vantorel
