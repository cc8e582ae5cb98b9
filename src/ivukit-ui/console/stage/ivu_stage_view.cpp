/*
 * Builds the assistant stage column: the host's face, the state word, the caption, a sentence on
 * the chip and the sound, an English-only notice, the voice install block, the read-aloud card and
 * the mic card. refresh rereads the runtime, the host and the appearance and sets every item. It
 * runs on runtime changes other than live, on the host's changed signal, on reduce-motion changes
 * and from setKind. Whether the voice speaks the current language is read once and steers both the
 * install block and the read-aloud card. refreshing_ keeps the checkbox from writing settings back
 * while refresh sets it.
 */
#include "ivukit-ui/console/stage/ivu_stage_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "ivukit-ui/console/mic/ivu_mic_card.h"
#include "ivukit-ui/console/mic/ivu_rounded_card.h"
#include "ivukit/assistantsettings/form/ivu_form_copy.h"
#include "ivukit/chat/words/ivu_panel_state_word.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

namespace {

// The orb's size on the stage, for the idle word's motion rule.
constexpr double kStageFaceSize = 224;

// Looks the key up in the shared L10n table with args and converts the UTF-8 result.
QString stageText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return QString::fromStdString(qevkit::L10n::shared().t(key, args));
}

// Every stage label is plain-text, word-wrapped and coloured through its WindowText role from a
// colour token.
QLabel* stageLabel(double points, qevkit::FontWeight weight, const qevkit::ColorToken& token, QWidget* parent,
                   const char* id) {
    auto* label = new QLabel(parent);
    label->setObjectName(id);
    label->setFont(qevkitui::kitFont(points, weight));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, qevkitui::tokenColor(token));
    label->setPalette(palette);
    return label;
}

// Recolours an existing widget's text without touching the rest of its palette.
void stageRecolour(QWidget* widget, const qevkit::ColorToken& token) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, qevkitui::tokenColor(token));
    widget->setPalette(palette);
}

}  // namespace

IvuStageView::IvuStageView(qevkit::HonestState::Kind kind, IvuPanelHosting& host, ivukit::IvuVoiceRuntime& voice,
                           QWidget* face, QWidget* parent)
    : QFrame(parent), kind_(kind), host_(&host), voice_(voice) {
    setObjectName("ivu-stage");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->setAlignment(Qt::AlignTop);
    // The face is reparented here, so the stage owns it and deletes it with itself. Without a
    // face, the column starts directly with the state word.
    if (face) {
        face->setParent(this);
        column->addSpacing(8);
        column->addWidget(face, 0, Qt::AlignHCenter);
    }

    state_ = stageLabel(10, qevkit::FontWeight::bold, qevkit::IvuColor::onNightMuted, this, "ivu-stage-state");
    state_->setAlignment(Qt::AlignHCenter);
    // The letter spacing is added to the kit font that stageLabel chose. refresh upper-cases the
    // text.
    QFont stateFont = state_->font();
    stateFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    state_->setFont(stateFont);
    column->addWidget(state_);

    caption_ = stageLabel(15, qevkit::FontWeight::medium, qevkit::IvuColor::onNight, this, "ivu-stage-caption");
    caption_->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption_);

    explains_ = stageLabel(11, qevkit::FontWeight::regular, qevkit::IvuColor::onNightMuted, this, "ivu-stage-explains");
    explains_->setAlignment(Qt::AlignHCenter);
    column->addWidget(explains_);

    QPen dashed(qevkitui::tokenColor(qevkit::IvuColor::onNightMuted, 0.6), 1);
    // The dashes are 4 pen widths long with gaps of 3.
    dashed.setDashPattern({4, 3});
    notice_ = new IvuRoundedCard(8, Qt::NoBrush, dashed, this);
    notice_->setObjectName("ivu-stage-english-only");
    auto* noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(10, 10, 10, 10);
    auto* noticeSymbol =
        new qevkitui::SymbolView(QStringLiteral("text.bubble"), qevkit::IvuColor::onNight, 14, notice_);
    auto* noticeText =
        stageLabel(12, qevkit::FontWeight::regular, qevkit::IvuColor::onNight, notice_, "ivu-stage-english-only-text");
    noticeText->setText(stageText("qev.voice.englishOnlyVoice"));
    noticeRow->addWidget(noticeSymbol, 0, Qt::AlignTop);
    noticeRow->addWidget(noticeText, 1);
    column->addWidget(notice_);

    // The install block holds an explanation, a progress row, a failure line, an installed line
    // and the button. refreshInstall shows the block only for an uninstalled voice and then picks
    // which of these parts to show.
    install_ = new QWidget(this);
    install_->setObjectName("ivu-stage-install");
    auto* install = new QVBoxLayout(install_);
    install->setContentsMargins(0, 0, 0, 0);
    install->setSpacing(10);
    auto* installExplains = stageLabel(11, qevkit::FontWeight::regular, qevkit::IvuColor::onNightMuted, install_,
                                       "ivu-stage-install-explains");
    installExplains->setAlignment(Qt::AlignHCenter);
    installExplains->setText(
        stageText("qev.ivu.panel.installExplains", {{"line", qevkit::L10n::shared().t("qev.ivu.voice.notInstalled")}}));
    install->addWidget(installExplains);
    progress_ = new QWidget(install_);
    progress_->setObjectName("ivu-stage-install-progress");
    auto* progressRow = new QHBoxLayout(progress_);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    auto* spinner = new QProgressBar(progress_);
    // A range of 0 to 0 makes QProgressBar a busy indicator, with no value.
    spinner->setRange(0, 0);
    spinner->setFixedSize(16, 16);
    spinner->setTextVisible(false);
    progressLine_ =
        stageLabel(11, qevkit::FontWeight::regular, qevkit::IvuColor::onNight, progress_, "ivu-stage-install-line");
    QFont mono = progressLine_->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    progressLine_->setFont(mono);
    // The height is capped at two monospace lines plus 2 pixels, so a long install output line
    // shows at most two lines.
    progressLine_->setMaximumHeight(progressLine_->fontMetrics().lineSpacing() * 2 + 2);
    progressRow->addStretch(1);
    progressRow->addWidget(spinner);
    progressRow->addWidget(progressLine_);
    progressRow->addStretch(1);
    install->addWidget(progress_);
    failed_ = stageLabel(11, qevkit::FontWeight::regular, qevkit::StateColor::attention, install_,
                         "ivu-stage-install-failed");
    failed_->setAlignment(Qt::AlignHCenter);
    install->addWidget(failed_);
    installed_ =
        stageLabel(11, qevkit::FontWeight::regular, qevkit::IvuColor::onNight, install_, "ivu-stage-installed");
    installed_->setAlignment(Qt::AlignHCenter);
    install->addWidget(installed_);
    installButton_ = new qevkitui::VantorButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::violet}, install_);
    installButton_->setContent(new qevkitui::VantorLabel(stageText("qev.ivu.panel.install"), qevkit::VantorIcon::voice,
                                                         qevkit::IconHue::violet));
    installButton_->setAccessibleText(stageText("qev.ivu.panel.install"));
    installButton_->setObjectName("ivu-stage-install-button");
    // The click does nothing without a host or when the host has no setup script. Otherwise the
    // script is passed to the runtime with no second argument.
    connect(installButton_, &QAbstractButton::clicked, this, [this] {
        if (!host_) return;
        if (const auto script = host_->setupScript()) voice_.installVoice(*script, std::nullopt);
    });
    install->addWidget(installButton_, 0, Qt::AlignHCenter);
    column->addWidget(install_);

    auto* readAloud = new IvuRoundedCard(10, qevkitui::tokenColor(qevkit::IvuColor::nightElevated, 0.6),
                                         QPen(qevkitui::tokenColor(qevkit::IvuColor::line), 1), this);
    readAloud->setObjectName("ivu-stage-read-aloud");
    auto* readAloudColumn = new QVBoxLayout(readAloud);
    readAloudColumn->setContentsMargins(12, 12, 12, 12);
    readAloudColumn->setSpacing(4);
    readAloud_ = new QCheckBox(stageText("qev.ivu.panel.readAloud"), readAloud);
    readAloud_->setObjectName("ivu-stage-read-aloud-switch");
    readAloud_->setFont(qevkitui::kitFont(13, qevkit::FontWeight::semibold));
    stageRecolour(readAloud_, qevkit::IvuColor::onNight);
    // toggled also fires when refreshReadAloud calls setChecked. The refreshing_ check stops that
    // from being written back as a settings change.
    connect(readAloud_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) voice_.setReadNewReviewsAloud(on);
    });
    readAloudNote_ = stageLabel(11, qevkit::FontWeight::regular, qevkit::IvuColor::onNightMuted, readAloud,
                                "ivu-stage-read-aloud-note");
    readAloudColumn->addWidget(readAloud_);
    readAloudColumn->addWidget(readAloudNote_);
    column->addWidget(readAloud);

    mic_ = new IvuMicCard(host, voice, this);
    column->addWidget(mic_);
    column->addStretch(1);

    // Live changes are skipped here because the stage shows nothing that depends on them, and the
    // mic card takes them itself.
    observer_ = voice_.observe([this](ivukit::IvuVoiceRuntime::Change change) {
        if (change != ivukit::IvuVoiceRuntime::Change::live) refresh();
    });
    connect(&host, &IvuPanelHosting::changed, this, &IvuStageView::refresh);
    connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::reduceMotionChanged, this,
            &IvuStageView::refresh);
    refresh();
}

// Removes the observer, so the runtime does not call into a destroyed stage.
IvuStageView::~IvuStageView() { voice_.unobserve(observer_); }

void IvuStageView::setKind(qevkit::HonestState::Kind kind) {
    kind_ = kind;
    refresh();
}

void IvuStageView::refresh() {
    if (!host_) return;
    // The flag must be raised before anything below calls setChecked.
    refreshing_ = true;
    const auto& voice = voice_.voice();
    const bool idle = voice.kind == ivukit::IvuVoiceState::Kind::idle;
    const bool reduceMotion = qevkitui::ActiveAppearance::shared().reduceMotion();
    // The state word depends on the voice state, the reduce-motion setting and the face size. It
    // is upper-cased for display.
    state_->setText(
        QString::fromStdString(ivukit::IvuPanelCopy::stateWord(voice, reduceMotion, kStageFaceSize)).toUpper());
    // Idle uses the muted colour, and every other state uses the core colour.
    stageRecolour(state_, idle ? qevkit::IvuColor::onNightMuted : qevkit::IvuColor::core);

    const auto& caption = voice_.caption();
    caption_->setVisible(caption.has_value());
    // With no caption the label is hidden and emptied. Otherwise the caption line is inserted into
    // the template.
    caption_->setText(caption ? stageText("qev.ivu.panel.caption", {{"line", *caption}}) : QString{});

    const bool silent = voice_.settings().speak == ivukit::IvuSettings::Speak::silent;
    // The chip's word is lower-cased to fit inside the sentence. The sound word follows whether
    // the speak setting is silent.
    explains_->setText(
        stageText("qev.ivu.panel.chipExplains",
                  {{"state", QString::fromStdString(qevkit::word(kind_)).toLower().toStdString()},
                   {"sound", qevkit::L10n::shared().t(silent ? "qev.ivu.panel.soundOff" : "qev.ivu.panel.soundOn")}}));

    // The language check is read once and passed to both helpers, so the notice, the install block
    // and the read-aloud switch agree.
    const bool english = voice_.speaksThisLanguage();
    refreshInstall(english);
    refreshReadAloud(english);
    refreshing_ = false;
}

void IvuStageView::refreshInstall(bool english) {
    notice_->setVisible(!english);
    // For example, in English with no voice installed and a failed install, the failure line and
    // the install button show, while the progress row and the installed line stay hidden.
    const bool showInstall = english && !voice_.voiceInstalled();
    install_->setVisible(showInstall);
    if (!showInstall) return;
    using Kind = ivukit::IvuInstallState::Kind;
    const auto& state = voice_.install();
    progress_->setVisible(state.kind == Kind::running);
    failed_->setVisible(state.kind == Kind::failed);
    installed_->setVisible(state.kind == Kind::installed);
    installButton_->setVisible(state.kind == Kind::idle || state.kind == Kind::failed);
    if (state.kind == Kind::running)
        progressLine_->setText(state.lines.empty() ? stageText("qev.ivu.panel.installStarting")
                                                   : QString::fromStdString(state.lines.back()));
    if (state.kind == Kind::failed)
        failed_->setText(stageText("qev.ivu.panel.installStopped", {{"line", state.message}}));
    if (state.kind == Kind::installed) installed_->setText(stageText("qev.ivu.panel.installed"));
    // The button is enabled only when the host has a setup script, and the tooltip says why when
    // it is not.
    const bool hasScript = host_->setupScript().has_value();
    installButton_->setEnabled(hasScript);
    installButton_->setToolTip(stageText(hasScript ? "qev.ivu.panel.installHelp" : "qev.ivu.panel.installMissing"));
}

void IvuStageView::refreshReadAloud(bool english) {
    const bool on = voice_.readNewReviewsAloud();
    readAloud_->setChecked(on);
    readAloud_->setEnabled(english);
    std::string note;
    // The note is chosen in this order. A language the voice does not speak comes first. Then, if
    // this app is not hosting, the note names where the voice speaks, using the host's name or a
    // generic fallback. Then the quiet-hours text when read-aloud is on, or the off note when it
    // is not.
    if (!english) {
        note = qevkit::L10n::shared().t("qev.voice.englishOnlyVoice");
    } else if (!host_->hosting()) {
        const std::string host = host_->hostElsewhere().value_or(qevkit::L10n::shared().t("qev.ivu.panel.anotherApp"));
        note = qevkit::L10n::shared().t("qev.ivu.panel.speaksElsewhere", {{"host", host}});
    } else if (on) {
        note = ivukit::IvuQuietHoursWords::readAloudOn(voice_.settings());
    } else {
        note = qevkit::L10n::shared().t("qev.ivu.panel.readAloudOff");
    }
    readAloudNote_->setText(QString::fromStdString(note));
}

void IvuStageView::paintEvent(QPaintEvent*) {
    // The gradient runs from night at the top to elevated night at the bottom, inside a radius-16
    // card with a core-coloured border at 35%.
    QLinearGradient fill(QPointF(0, 0), QPointF(0, height()));
    fill.setColorAt(0, qevkitui::tokenColor(qevkit::IvuColor::night));
    fill.setColorAt(1, qevkitui::tokenColor(qevkit::IvuColor::nightElevated));
    paintRoundedCard(*this, 16, fill, QPen(qevkitui::tokenColor(qevkit::IvuColor::core, 0.35), 1));
}

}  // namespace ivukitui
