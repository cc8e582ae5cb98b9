/*
 * Builds the microphone card: a header with an on or off symbol, a title and a where-line, then a
 * cyan listening row holding the level bars and a Stop button, then a status line and a mode line.
 * Two sources drive it: the voice runtime's observer and the host's changed signal. Live and voice
 * changes only reset the meter, while every other runtime change and each host change run refresh,
 * which rereads the runtime and the host and sets every label's text, colour and visibility. The
 * observer is added in the constructor and removed in the destructor, so the runtime must outlive
 * the card.
 */
#include "ivukit-ui/console/mic/ivu_mic_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "ivukit-ui/console/mic/ivu_level_bars.h"
#include "ivukit-ui/console/mic/ivu_rounded_card.h"
#include "ivukit/chat/words/ivu_mic_words.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

namespace {

// The system cyan of the listening row.
const QColor kMicCardCyan(0x32, 0xAD, 0xE6);

// Looks the key up in the shared L10n table, filling its placeholders from args, and turns the
// UTF-8 result into a QString.
QString micCardText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return QString::fromStdString(qevkit::L10n::shared().t(key, args));
}

// The colour goes into the palette's WindowText role, which is the label's text colour. Plain text
// format keeps localised strings from being read as rich text.
QLabel* micCardLabel(double points, qevkit::FontWeight weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(qevkitui::kitFont(points, weight));
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

}  // namespace

IvuMicCard::IvuMicCard(IvuPanelHosting& host, ivukit::IvuVoiceRuntime& voice, QWidget* parent)
    : QFrame(parent), host_(&host), voice_(voice) {
    setObjectName("ivu-mic-card");
    const QColor onNight = qevkitui::tokenColor(qevkit::IvuColor::onNight);
    const QColor muted = qevkitui::tokenColor(qevkit::IvuColor::onNightMuted);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    // Both symbols are created here, and refresh shows exactly one of them, following live_.
    onSymbol_ = new qevkitui::SymbolView(QStringLiteral("mic.fill"), qevkit::IvuColor::onNight, 14, this);
    offSymbol_ = new qevkitui::SymbolView(QStringLiteral("circle.slash"), qevkit::IvuColor::onNight, 14, this);
    title_ = micCardLabel(13, qevkit::FontWeight::semibold, onNight, this);
    title_->setObjectName("ivu-mic-card-title");
    title_->setWordWrap(true);
    where_ = micCardLabel(11, qevkit::FontWeight::regular, muted, this);
    where_->setObjectName("ivu-mic-card-where");
    header->addWidget(onSymbol_);
    header->addWidget(offSymbol_);
    header->addWidget(title_, 1);
    header->addWidget(where_);
    column->addLayout(header);

    // The fill at 12% and the stroke at 60% alpha of the same cyan give the listening row a faint
    // tint inside a stronger outline.
    QColor cyanFill = kMicCardCyan;
    cyanFill.setAlphaF(0.12);
    QColor cyanStroke = kMicCardCyan;
    cyanStroke.setAlphaF(0.6);
    listening_ = new IvuRoundedCard(7, cyanFill, QPen(cyanStroke, 1), this);
    listening_->setObjectName("ivu-mic-listening");
    listening_->setAccessibleName(micCardText("qev.ivu.panel.listeningA11y"));
    // WindowText colours the row's labels and the bars, which draw in the foreground colour.
    // ButtonText colours the flat Stop button's text, so the same palette is also set on bars_ and
    // stop_.
    QPalette cyan = listening_->palette();
    cyan.setColor(QPalette::WindowText, kMicCardCyan);
    cyan.setColor(QPalette::ButtonText, kMicCardCyan);
    listening_->setPalette(cyan);
    auto* row = new QHBoxLayout(listening_);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto* dot = micCardLabel(9, qevkit::FontWeight::bold, kMicCardCyan, listening_);
    dot->setText(QStringLiteral("●"));
    auto* words = micCardLabel(12, qevkit::FontWeight::semibold, kMicCardCyan, listening_);
    words->setText(micCardText("qev.ivu.panel.listeningRow"));
    bars_ = new IvuLevelBars(listening_);
    bars_->setPalette(cyan);
    stop_ = new QPushButton(micCardText("qev.ivu.panel.stop"), listening_);
    stop_->setObjectName("ivu-mic-stop");
    stop_->setFlat(true);
    stop_->setFont(qevkitui::kitFont(12, qevkit::FontWeight::semibold));
    stop_->setPalette(cyan);
    stop_->setCursor(Qt::PointingHandCursor);
    // Stop only asks the host to turn the microphone off, and nothing on the card changes in this
    // handler. host_ is a QPointer, so once the host is destroyed a click does nothing.
    connect(stop_, &QPushButton::clicked, this, [this] {
        if (host_) host_->micOff();
    });
    row->addWidget(dot);
    row->addWidget(words);
    row->addStretch(1);
    row->addWidget(bars_);
    row->addWidget(stop_);
    column->addWidget(listening_);

    status_ = micCardLabel(11, qevkit::FontWeight::regular, muted, this);
    status_->setObjectName("ivu-mic-status");
    status_->setWordWrap(true);
    column->addWidget(status_);
    modeLine_ = micCardLabel(11, qevkit::FontWeight::regular, muted, this);
    modeLine_->setObjectName("ivu-mic-mode-line");
    modeLine_->setWordWrap(true);
    column->addWidget(modeLine_);

    // Live and voice changes only reset the meter, so frequent level updates do not rewrite every
    // label. Any other change kind runs the full refresh.
    observer_ = voice_.observe([this](ivukit::IvuVoiceRuntime::Change change) {
        if (change == ivukit::IvuVoiceRuntime::Change::live || change == ivukit::IvuVoiceRuntime::Change::voice)
            bars_->setLevel(meterLevel(voice_.live().voice()));
        else
            refresh();
    });
    connect(&host, &IvuPanelHosting::changed, this, &IvuMicCard::refresh);
    // Neither source emits while the card is being built, so this call fills the widgets for the
    // first time.
    refresh();
}

// Removes the observer with the id the constructor got. Without this, the runtime would call back
// into a destroyed card.
IvuMicCard::~IvuMicCard() { voice_.unobserve(observer_); }

// For example, listening at 1.4 gives 1.0, speaking at -0.2 gives 0, and any other kind gives 0
// whatever its level is.
double IvuMicCard::meterLevel(const ivukit::IvuVoiceState& state) {
    using Kind = ivukit::IvuVoiceState::Kind;
    if (state.kind != Kind::listening && state.kind != Kind::speaking) return 0;
    return std::clamp(static_cast<double>(state.level), 0.0, 1.0);
}

void IvuMicCard::refresh() {
    // Without a host nothing is updated, and the widgets keep their last values.
    if (!host_) return;
    // paintEvent also reads live_ to choose the border colour, which is why refresh ends with
    // update().
    live_ = voice_.micLive();
    onSymbol_->setVisible(live_);
    offSymbol_->setVisible(!live_);
    title_->setText(micCardText(live_ ? "qev.ivu.panel.micOnTitle" : "qev.ivu.panel.micOffTitle"));
    where_->setText(micCardText(live_ ? "qev.ivu.panel.onThisMac" : "qev.ivu.panel.byDefault"));
    listening_->setVisible(live_);
    bars_->setLevel(meterLevel(voice_.live().voice()));

    // The status is chosen in this order. While live there is none. Otherwise the signed-build
    // note wraps the shared line, or an unsupported language uses the readiness line from
    // IvuMicWords, or the host's microphone error is shown in the attention colour. If none of
    // these applies, the label is hidden.
    const auto readiness = host_->micReadiness();
    std::optional<QString> status;
    bool attention = false;
    if (live_) {
        // The listening row says it.
    } else if (readiness == ivukit::IvuMicReadiness::needsSignedBuild) {
        status = micCardText("qev.ivu.panel.needsSignedBuildNote",
                             {{"line", qevkit::L10n::shared().t("qev.ivu.mic.needsSignedBuild")}});
    } else if (readiness == ivukit::IvuMicReadiness::unsupportedLanguage) {
        status = QString::fromStdString(ivukit::IvuMicWords::readinessLine(readiness).value_or(std::string{}));
    } else if (const auto error = host_->micError()) {
        status = QString::fromStdString(*error);
        attention = true;
    }
    status_->setVisible(status.has_value());
    status_->setText(status.value_or(QString{}));
    // The fixed marker is set only when the microphone is off and the language is unsupported, and
    // it is cleared in every other case.
    status_->setAccessibleDescription(readiness == ivukit::IvuMicReadiness::unsupportedLanguage && !live_
                                          ? QStringLiteral("ivu-mic-unsupported-language")
                                          : QString{});
    // The colour is set again on every refresh, so the attention colour from an earlier error does
    // not stay once the status changes.
    QPalette palette = status_->palette();
    palette.setColor(QPalette::WindowText,
                     qevkitui::tokenColor(attention ? qevkit::StateColor::attention : qevkit::IvuColor::onNightMuted));
    status_->setPalette(palette);

    // cardLine builds the mode line from the mode, live flag, hosting, host elsewhere, readiness
    // and the host's posture. When it returns no line, the mode line is hidden.
    ivukit::IvuMicWords::CardInput input;
    input.mode = voice_.settings().micMode;
    input.live = live_;
    input.hosting = host_->hosting();
    input.host = host_->hostElsewhere();
    input.readiness = readiness;
    const auto line = ivukit::IvuMicWords::cardLine(input, host_->posture());
    modeLine_->setVisible(line.has_value());
    modeLine_->setText(QString::fromStdString(line.value_or(std::string{})));
    update();
}

// The card has a radius of 10 and an elevated night fill at 60%. Its border is cyan at 70% while
// live and the line token otherwise.
void IvuMicCard::paintEvent(QPaintEvent*) {
    QColor stroke = kMicCardCyan;
    stroke.setAlphaF(0.7);
    paintRoundedCard(*this, 10, qevkitui::tokenColor(qevkit::IvuColor::nightElevated, 0.6),
                     QPen(live_ ? stroke : qevkitui::tokenColor(qevkit::IvuColor::line), 1));
}

}  // namespace ivukitui
