/*
 * Builds the radar's secondary widgets: the severity swatch, the scrollable record inspector, the
 * coverage banner, and the factories for the state card and the placeholder skeleton shown in
 * place of results. The two anonymous-namespace widgets, the dashed plate and the spinner, are
 * used only by those factories. The banner is fed again and again through setModel and keeps the
 * last model and its reasons widget, so an unchanged model costs nothing. The inspector is built
 * once from its model and has no setter, so showing another record means building a new view.
 */
#include "vantorel/screens/radar/radar_panel_views.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/radar/views/radar_words.h"
#include "vantorel/screens/radar/radar_card_frame.h"

namespace vantorel {

namespace {

// Looks the key up in the shared L10n instance and returns the localized string.
std::string panelsText(std::string_view key) { return qevkit::L10n::shared().t(key); }

// Returns the same pointer, so it can wrap a radarLabel call inline while making the text
// mouse-selectable.
qevkitui::KitText* selectable(qevkitui::KitText* label) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A dashed plate of the skeleton: why the card is empty.
class RadarSkeletonPlate : public QWidget {
public:
    // The chrome is copied because paintEvent still needs the line colour after construction. The
    // stretches above and below centre the heading and the line vertically within the 176-pixel
    // minimum height.
    RadarSkeletonPlate(const qevkit::RadarChrome& chrome, const std::string& title, const std::string& line)
        : chrome_(chrome) {
        setMinimumHeight(176);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(4);
        column->addStretch(1);
        auto* heading = radarLabel(title, 12, chrome.ink, qevkit::FontWeight::semibold);
        heading->setCentered(true);
        auto* body = radarLabel(line, 12, chrome.muted, qevkit::FontWeight::regular, 0);
        body->setCentered(true);
        column->addWidget(heading);
        column->addWidget(body);
        column->addStretch(1);
    }

protected:
    // Paints only the dashed border; the children paint the text. The rect is inset by half a
    // pixel so the 1-pixel pen lands on whole pixels instead of being split across two. The dash
    // pattern {4, 3} is in pen widths, so at width 1 it is 4 px drawn and 3 px skipped.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(radarColor(chrome_.line), 1);
        pen.setDashPattern({4, 3});
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    qevkit::RadarChrome chrome_;
};

// A small turning arc while the sources are read.
class RadarSpinner : public QWidget {
public:
    // The timer is parented to the spinner, so it stops when the spinner is destroyed. It advances
    // 30 degrees every 80 ms, which is 12 ticks or about 0.96 s per turn.
    explicit RadarSpinner(qevkit::ColorToken color) : color_(color) {
        setFixedSize(18, 18);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            // The modulo keeps the angle in [0, 360): starting from 90 it runs 120, 150, … 330,
            // then wraps to 0.
            angle_ = (angle_ + 30) % 360;
            update();
        });
        timer->start(80);
    }

protected:
    // Draws a faint full ring at 25% opacity, then a 100-degree arc over it. QPainter angles are
    // in sixteenths of a degree, hence the * 16. Negating angle_ moves the start clockwise as
    // angle_ grows: at 90 the start is -1440, which is 6 o'clock. The 14-pixel circle inside the
    // 18-pixel box leaves room for the 2-pixel pen.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(radarColor(color_, 0.25), 2));
        painter.drawEllipse(QRectF(2, 2, 14, 14));
        painter.setPen(QPen(radarColor(color_), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(2, 2, 14, 14), -angle_ * 16, 100 * 16);
    }

private:
    qevkit::ColorToken color_;
    int angle_ = 90;
};

}  // namespace

RadarSwatchView::RadarSwatchView(qevkit::RadarSeverity severity, QWidget* parent)
    : QWidget(parent), severity_(severity) {
    // The swatch is painted centred at (4, 4), the middle of this fixed 8 × 8 box.
    setFixedSize(8, 8);
}

void RadarSwatchView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRadarSwatch(painter, QPointF(4, 4), severity_);
}

// The chrome is kept only for paintEvent's background. Every row below comes from the model at
// construction.
RadarInspectorView::RadarInspectorView(const qevkit::RadarChrome& chrome, const qevkit::RadarInspectorModel& model,
                                       QWidget* parent)
    : QScrollArea(parent), chrome_(chrome) {
    setObjectName("radar-inspector");
    setFixedWidth(340);
    setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the body follow the viewport's width, so scrolling happens only
    // vertically.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(
        radarLabel(panelsText("qev.radar.inspector.title"), 16, chrome.ink, qevkit::FontWeight::semibold));
    header->addStretch(1);
    auto* close = new QToolButton;
    close->setObjectName("radar-inspector-close");
    close->setAutoRaise(true);
    // The glyph says nothing to assistive tools, so the localized word is set as both the
    // accessible name and the tooltip.
    close->setText(QStringLiteral("\u2715"));
    close->setAccessibleName(radarText(panelsText("qev.radar.inspector.close")));
    close->setToolTip(close->accessibleName());
    // The view does not close itself. It only emits closeRequested, and its owner decides what to
    // do.
    connect(close, &QToolButton::clicked, this, &RadarInspectorView::closeRequested);
    header->addWidget(close);
    column->addLayout(header);

    // An untitled model still shows model.title, but in the muted colour instead of ink.
    auto* title = selectable(
        radarLabel(model.title, 14, model.untitled ? chrome.muted : chrome.ink, qevkit::FontWeight::medium, 0));
    title->setObjectName("radar-inspector-title");
    column->addWidget(title);
    // libraryWarning is optional. When it is set, it is prefixed with a warning sign and drawn in
    // the attention colour.
    if (model.libraryWarning) {
        auto* warning = radarLabel("\u26A0 " + *model.libraryWarning, 11, qevkit::StateColor::attention,
                                   qevkit::FontWeight::regular, 0);
        warning->setObjectName("radar-inspector-library");
        column->addWidget(warning);
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(7);
    // Each fact takes one grid row. The label goes in column 0, aligned to the top so it stays
    // level with the first line of a value that runs to several lines, and the value goes in
    // column 1.
    int line = 0;
    for (const auto& fact : model.facts) {
        grid->addWidget(radarLabel(fact.label, 11, chrome.muted), line, 0, Qt::AlignTop | Qt::AlignLeft);
        auto* value = selectable(
            radarLabel(fact.value, fact.mono ? 11 : 12, chrome.ink, qevkit::FontWeight::regular, 0, fact.mono));
        value->setObjectName("radar-inspector-fact");
        grid->addWidget(value, line, 1);
        ++line;
    }
    // Only the value column stretches, so the labels keep their natural width.
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    // The "says" section appears only when the model has one: a small heading and a raised panel
    // holding the selectable text.
    if (model.says) {
        column->addWidget(
            radarLabel(panelsText("qev.radar.inspector.says"), 11, chrome.muted, qevkit::FontWeight::semibold));
        auto* box = new RadarPanel(chrome.raised, chrome.raised, 8);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(10, 10, 10, 10);
        auto* says = selectable(radarLabel(*model.says, 12, chrome.ink, qevkit::FontWeight::regular, 0));
        says->setObjectName("radar-inspector-says");
        boxLayout->addWidget(says);
        column->addWidget(box);
    }
    // The trailing stretch keeps the content at the top when it is shorter than the viewport.
    column->addStretch(1);
    setWidget(body);
    // The viewport does not fill itself, so the card colour from paintEvent is the only
    // background.
    viewport()->setAutoFillBackground(false);
}

// QAbstractScrollArea routes the viewport's paint events here, which is why the painter targets
// viewport(). The fill has to come before the base call.
void RadarInspectorView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), radarColor(chrome_.card));
    QScrollArea::paintEvent(event);
}

// Builds the fixed parts with empty texts. The reasons widget is made later by setModel, and the
// banner stays hidden until a shown model arrives.
RadarCoverageBanner::RadarCoverageBanner(const qevkit::RadarChrome& chrome, QWidget* parent)
    : RadarPanel(chrome.raised, chrome.raised, 6, parent), chrome_(chrome) {
    setObjectName("radar-coverage");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    lines_ = new QVBoxLayout;
    lines_->setSpacing(4);
    // The overline starts in the observed colour; setModel recolours it per model.
    overline_ = radarLabel({}, 10, qevkit::StateColor::observed, qevkit::FontWeight::semibold);
    overline_->setObjectName("radar-coverage-overline");
    sentence_ = radarLabel({}, 13, chrome.ink, qevkit::FontWeight::regular, 0);
    sentence_->setObjectName("radar-coverage-sentence");
    lines_->addWidget(overline_);
    lines_->addWidget(sentence_);
    row->addLayout(lines_, 1);
    stamp_ = radarLabel({}, 10, chrome.muted, qevkit::FontWeight::regular, 1, true);
    stamp_->setObjectName("radar-coverage-stamp");
    row->addWidget(stamp_, 0, Qt::AlignVCenter);
    hide();
}

// Returns early only when the model equals the stored one and either the reasons were already
// built or the model is hidden. The first shown model is therefore always laid out, even if it
// equals the default-constructed model_.
void RadarCoverageBanner::setModel(const qevkit::RadarCoverageModel& model) {
    // Unchanged, nothing is laid out again: the store publishes often while it reads.
    if (model == model_ && (reasons_ || !model.shown)) return;
    // This must be computed before model_ is overwritten, because it compares with the previous
    // model. It lets the texts refresh while the reasons widget is reused when reasons and failure
    // are unchanged.
    const bool sameLines = reasons_ && model.reasons == model_.reasons && model.failure == model_.failure;
    model_ = model;
    setVisible(model.shown);
    // A hidden model changes only visibility and the stored model. The labels and reasons_ are
    // kept, so a later shown model with the same reasons reuses them.
    if (!model.shown) return;
    // The same choice picks the colour of the left stripe drawn in paintEvent.
    const qevkit::ColorToken tone = model.attention ? qevkit::StateColor::attention : qevkit::StateColor::observed;
    overline_->setText(radarText(model.overline));
    overline_->setColor(tone);
    sentence_->setText(radarText(model.sentence));
    stamp_->setText(radarText(model.stamp));
    setAccessibleName(radarText(model.overline + " " + model.sentence));
    update();
    if (sameLines) return;
    // Deleting null does nothing on the first build. Qt removes a deleted widget from its layout,
    // so the old reasons leave lines_ before the new ones are appended.
    delete reasons_;
    reasons_ = new QWidget;
    auto* reasons = new QVBoxLayout(reasons_);
    reasons->setContentsMargins(0, 0, 0, 0);
    reasons->setSpacing(2);
    for (const auto& reason : model.reasons) {
        auto* line = radarLabel(reason, 11, chrome_.muted, qevkit::FontWeight::regular, 0);
        line->setObjectName("radar-coverage-reason");
        reasons->addWidget(line);
    }
    // The failure line, when present, goes after the reasons and uses the blocked colour.
    if (model.failure) {
        auto* failure = radarLabel(*model.failure, 11, qevkit::StateColor::blocked, qevkit::FontWeight::regular, 0);
        failure->setObjectName("radar-coverage-failure");
        reasons->addWidget(failure);
    }
    lines_->addWidget(reasons_);
}

// After the panel paints itself, a shown banner gets a 4-pixel stripe down its left edge. The
// stripe is clipped to the same 6-pixel rounded rect, so its corners follow the panel's.
void RadarCoverageBanner::paintEvent(QPaintEvent* event) {
    RadarPanel::paintEvent(event);
    if (!model_.shown) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    painter.setClipPath(clip);
    painter.fillRect(QRectF(0, 0, 4, height()),
                     radarColor(model_.attention ? qevkit::StateColor::attention : qevkit::StateColor::observed));
}

// Returns an unparented card: a spinner when busy, otherwise the symbol if the content has one,
// otherwise text alone. busy wins over symbol.
QWidget* makeRadarStateCard(const qevkit::RadarChrome& chrome, const qevkit::RadarContent& content) {
    auto* card = new RadarPanel(chrome.card, chrome.line, 10);
    card->setObjectName("radar-state");
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(12);
    if (content.busy) {
        auto* spinner = new RadarSpinner(chrome.muted);
        spinner->setObjectName("radar-state-spinner");
        row->addWidget(spinner);
    } else if (content.symbol) {
        auto* symbol = new qevkitui::SymbolView(radarText(*content.symbol), chrome.muted, 18);
        symbol->setObjectName("radar-state-symbol");
        row->addWidget(symbol);
    }
    auto* text = radarLabel(content.text, 13, chrome.ink, qevkit::FontWeight::regular, 0);
    text->setObjectName("radar-state-text");
    row->addWidget(text, 1);
    card->setAccessibleName(radarText(content.text));
    return card;
}

// Lays out one tile per stacked severity, with placeholder texts from RadarSkeletonTexts for the
// kind. Below them are the pulse and heat cards, each holding a dashed plate. The widths match the
// result cards in RadarScreen::makeResults: pulse at least 380, heat between 320 and 432.
QWidget* makeRadarSkeleton(const qevkit::RadarChrome& chrome, qevkit::RadarSkeletonKind kind) {
    const auto texts = qevkit::RadarSkeletonTexts::of(kind);
    auto* skeleton = new QWidget;
    skeleton->setObjectName("radar-state-skeleton");
    auto* column = new QVBoxLayout(skeleton);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    for (qevkit::RadarSeverity severity : qevkit::RadarPalette::stacked) {
        auto* tile = new RadarPanel(chrome.card, chrome.line, 10);
        auto* lines = new QVBoxLayout(tile);
        lines->setContentsMargins(16, 16, 16, 16);
        lines->setSpacing(6);
        auto* header = new QHBoxLayout;
        header->setSpacing(6);
        header->addWidget(new RadarSwatchView(severity));
        header->addWidget(radarLabel(qevkit::RadarWords::upper(qevkit::RadarWords::severity(severity)), 10,
                                     chrome.muted, qevkit::FontWeight::semibold),
                          1);
        lines->addLayout(header);
        auto* value = radarLabel(texts.tileValue, 28, chrome.ink, qevkit::FontWeight::semibold);
        value->setObjectName("radar-skeleton-value");
        lines->addWidget(value);
        lines->addWidget(radarLabel(texts.tileLine, 11, chrome.muted));
        tiles->addWidget(tile, 1);
    }
    column->addLayout(tiles);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    auto* pulse =
        new RadarCardFrame(chrome, panelsText("qev.radar.pulse.title"), panelsText("qev.radar.pulse.subtitle"));
    pulse->content()->addWidget(new RadarSkeletonPlate(chrome, texts.plateTitle, texts.pulseLine));
    pulse->setMinimumWidth(380);
    auto* heat = new RadarCardFrame(chrome, panelsText("qev.radar.heat.title"), panelsText("qev.radar.heat.subtitle"));
    heat->content()->addWidget(new RadarSkeletonPlate(chrome, texts.plateTitle, texts.heatLine));
    heat->setMinimumWidth(320);
    heat->setMaximumWidth(432);
    cards->addWidget(pulse, 1);
    cards->addWidget(heat, 1);
    column->addLayout(cards);
    // The threshold of 712 is the pulse card's 380 minimum, plus the 12-pixel spacing, plus the
    // heat card's 320 minimum.
    stackCardsWhenNarrow(skeleton, cards, 380 + 12 + 320);
    return skeleton;
}

}  // namespace vantorel
