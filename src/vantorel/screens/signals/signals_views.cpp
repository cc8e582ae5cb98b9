/*
 * Four Qt views of one consent switch, plus a binding that feeds them all: the bottom banner, the
 * onboarding checkbox line, the settings privacy section and the batch preview dialog. Each view
 * only renders what setModel hands it and emits signals for clicks; none of them changes the
 * stored answer. SignalsViewBinding keeps weak pointers to every bound view. It forwards answers,
 * install-id rotation and preview loads to the switch model through the runOffMain runner. On each
 * model change it queues a refresh onto the GUI thread, which rebuilds every view's model from one
 * snapshot. Views are created first and then bound; each bind redraws at once.
 */
#include "vantorel/screens/signals/signals_views.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/design/vantor_icon.h"

namespace vantorel {

namespace {

using qevkit::Theme;
using qevkitui::qtext;

// An empty name leaves the object name unset. The font and colour are fixed here, and callers only
// change the text afterwards.
qevkitui::KitText* signalsText(const QFont& font, qevkit::ColorToken color, const char* name = "") {
    auto* text = new qevkitui::KitText;
    if (*name) text->setObjectName(name);
    text->setFont(font);
    text->setColor(color);
    text->setMaxLines(0);
    return text;
}

// A quiet button whose label is an icon in violet and a title.
qevkitui::VantorButton* signalsButton(const char* name) {
    // The button has no content until setSignalsButton fills it from a model.
    auto* button = new qevkitui::VantorButton(qevkitui::vantorQuiet());
    if (*name) button->setObjectName(name);
    return button;
}

// Each call replaces the content with a new label, so every setModel rebuilds the icon and title.
// The accessible text follows the title.
void setSignalsButton(qevkitui::VantorButton* button, const std::string& title, qevkit::VantorIcon icon) {
    button->setContent(new qevkitui::VantorLabel(qtext(title), icon, qevkit::IconHue::violet));
    button->setAccessibleText(qtext(title));
}

// Unlike the two helpers above, this one always sets the object name, so callers must pass a real
// name.
QCheckBox* signalsToggle(const char* name) {
    auto* box = new QCheckBox;
    box->setObjectName(name);
    return box;
}

}  // namespace

SignalsConsentBanner::SignalsConsentBanner(QWidget* parent) : QWidget(parent) {
    setObjectName("signals-banner");
    // 560 is the card's width and 24 is the two 12-point outer margins set below.
    setMaximumWidth(560 + 24);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    title_ = signalsText(qevkitui::kitFont(13, qevkit::FontWeight::semibold), Theme::vantorInk, "signals-banner-title");
    body_ = signalsText(qevkitui::kitFont(12), Theme::vantorMuted, "signals-banner-body");
    column->addWidget(title_);
    column->addWidget(body_);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    yes_ = signalsButton("signals-banner-yes");
    no_ = signalsButton("signals-banner-no");
    see_ = signalsButton("signals-banner-see");
    row->addWidget(yes_);
    row->addWidget(no_);
    // The stretch pushes the "see" button to the right edge, away from yes and no.
    row->addStretch(1);
    row->addWidget(see_);
    column->addLayout(row);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->addWidget(new qevkitui::VantorCard(12, content));
    connect(yes_, &QAbstractButton::clicked, this, [this] { emit answered(true); });
    connect(no_, &QAbstractButton::clicked, this, [this] { emit answered(false); });
    connect(see_, &QAbstractButton::clicked, this, &SignalsConsentBanner::seeRequested);
    // The banner starts hidden and appears only when a model's `visible` is true.
    setVisible(false);
}

void SignalsConsentBanner::setModel(const qevkit::SignalsBannerModel& model) {
    title_->setText(qtext(model.title));
    body_->setText(qtext(model.body));
    setSignalsButton(yes_, model.yesTitle, qevkit::VantorIcon::selected);
    setSignalsButton(no_, model.noTitle, qevkit::VantorIcon::dismiss);
    setSignalsButton(see_, model.seeTitle, qevkit::VantorIcon::reveal);
    setVisible(model.visible);
}

SignalsOnboardingLine::SignalsOnboardingLine(QWidget* parent) : QWidget(parent) {
    setObjectName("onboarding-signals-line");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    toggle_ = signalsToggle("onboarding-signals-toggle");
    label_ = signalsText(qevkitui::kitFont(11), Theme::vantorInk, "onboarding-signals-label");
    row->addWidget(toggle_, 0, Qt::AlignTop);
    row->addWidget(label_, 1);
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        // The switch shows the stored answer, not the click.
        const QSignalBlocker block(toggle_);
        // Reverting under the blocker keeps this handler from firing again on its own change. The
        // box moves only when setModel later delivers the stored answer.
        toggle_->setChecked(!on);
        emit answered(on);
    });
    // Starts from a model made from default input, so the label and toggle are not blank before
    // any binding supplies a snapshot.
    setModel(qevkit::SignalsOnboardingLineModel::make({}));
}

void SignalsOnboardingLine::setModel(const qevkit::SignalsOnboardingLineModel& model) {
    label_->setText(qtext(model.label));
    toggle_->setAccessibleName(qtext(model.label));
    // The blocker stops this programmatic setChecked from reaching the toggled handler, which
    // would revert it and emit `answered`.
    const QSignalBlocker block(toggle_);
    toggle_->setChecked(model.on);
    toggle_->setEnabled(model.enabled);
}

SignalsPrivacySection::SignalsPrivacySection(QWidget* parent) : QWidget(parent) {
    setObjectName("settings-signals");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    toggle_ = signalsToggle("settings-signals-toggle");
    help_ = signalsText(qevkitui::kitFont(11), Theme::vantorMuted, "settings-signals-help");
    regionNote_ = signalsText(qevkitui::kitFont(11), Theme::vantorMuted, "settings-signals-region-note");
    installId_ = signalsText(qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "settings-signals-install-id");
    see_ = signalsButton("settings-signals-see");
    rotate_ = signalsButton("settings-signals-rotate");
    column->addWidget(toggle_);
    column->addWidget(help_);
    column->addWidget(regionNote_);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(see_);
    row->addWidget(rotate_);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(installId_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    overline_ = new qevkitui::SectionOverline({});
    outer->addWidget(overline_);
    outer->addWidget(new qevkitui::VantorCard(16, content));
    // Same revert-and-emit pattern as the onboarding line. The checkbox reflects only what the
    // model says.
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        const QSignalBlocker block(toggle_);
        toggle_->setChecked(!on);
        emit answered(on);
    });
    connect(see_, &QAbstractButton::clicked, this, &SignalsPrivacySection::seeRequested);
    connect(rotate_, &QAbstractButton::clicked, this, &SignalsPrivacySection::rotateRequested);
    // Initial state uses default input, consent mode and the `nowhere` reach, until a binding
    // calls setModel.
    setModel(qevkit::SignalsPrivacyModel::make({}, qevkit::SignalsBannerMode::consent, qevkit::SignalsReach::nowhere));
}

void SignalsPrivacySection::setModel(const qevkit::SignalsPrivacyModel& model) {
    overline_->setText(qtext(model.overline).toUpper());
    toggle_->setText(qtext(model.toggleTitle));
    {
        const QSignalBlocker block(toggle_);
        toggle_->setChecked(model.toggleOn);
        toggle_->setEnabled(model.toggleEnabled);
    }
    help_->setText(qtext(model.help));
    // An absent region note clears the text and hides the label, so no empty line is left in the
    // card.
    regionNote_->setText(qtext(model.regionNote.value_or("")));
    regionNote_->setVisible(model.regionNote.has_value());
    setSignalsButton(see_, model.seeTitle, qevkit::VantorIcon::reveal);
    setSignalsButton(rotate_, model.rotateTitle, qevkit::VantorIcon::refresh);
    installId_->setText(qtext(model.installIdLine.value_or("")));
    installId_->setVisible(model.installIdLine.has_value());
}

SignalsBatchViewer::SignalsBatchViewer(QWidget* parent) : QDialog(parent) {
    setObjectName("signals-viewer");
    // Window-modal blocks input only to the parent window, not the whole application.
    setWindowModality(Qt::WindowModal);
    setFixedWidth(520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    title_ = signalsText(qevkitui::kitFont(13, qevkit::FontWeight::semibold), Theme::vantorInk, "signals-viewer-title");
    batch_ = new QPlainTextEdit;
    batch_->setObjectName("signals-viewer-batch");
    batch_->setReadOnly(true);
    batch_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    batch_->setFont(qevkitui::kitFont(11, qevkit::FontWeight::regular, qevkit::FontDesign::monospaced));
    batch_->setMinimumHeight(220);
    batch_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    close_ = signalsButton("signals-viewer-close");
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close_);
    column->addWidget(title_);
    column->addWidget(batch_, 1);
    column->addLayout(row);
    // Close accepts the dialog; there is no other outcome.
    connect(close_, &QAbstractButton::clicked, this, &QDialog::accept);
}

void SignalsBatchViewer::setModel(const qevkit::SignalsViewerModel& model) {
    title_->setText(qtext(model.title));
    setWindowTitle(qtext(model.title));
    // setPlainText resets the document and with it any selection. Skipping identical text keeps a
    // user's selection across refreshes that do not change the batch.
    if (batch_->toPlainText() != qtext(model.shownText)) batch_->setPlainText(qtext(model.shownText));
    setSignalsButton(close_, model.closeTitle, qevkit::VantorIcon::dismiss);
}

// Returns what is actually displayed, not the last model's text.
QString SignalsBatchViewer::shownText() const { return batch_->toPlainText(); }

SignalsViewBinding::SignalsViewBinding(qevkit::SignalsSwitchModel& model, qevkit::SignalsReach reach,
                                       Runner runOffMain, QObject* parent)
    : QObject(parent), model_(model), reach_(reach), runOffMain_(std::move(runOffMain)) {
    // The observer can be called from whatever thread the model runs on. The queued invoke posts
    // the redraw to this object's thread. The QPointer check skips it if the binding was destroyed
    // meanwhile. The snapshot argument is ignored because refresh takes a fresh one.
    QPointer<SignalsViewBinding> self(this);
    model_.setObserver([self](const qevkit::SignalsSwitchModel::Snapshot&) {
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self) self->refresh();
            },
            Qt::QueuedConnection);
    });
}

// Only schedules the load; results reach the views through the observer's queued refresh.
void SignalsViewBinding::load() {
    runOffMain_([this] { model_.load(); });
}

// The banner is held weakly, so a destroyed banner is skipped by refresh. Binding the same banner
// twice appends and connects it twice, so each answer would be forwarded twice.
void SignalsViewBinding::bind(SignalsConsentBanner& banner) {
    banners_.append(&banner);
    connect(&banner, &SignalsConsentBanner::answered, this,
            [this](bool on) { runOffMain_([this, on] { model_.set(on); }); });
    connect(&banner, &SignalsConsentBanner::seeRequested, this, &SignalsViewBinding::viewerRequested);
    refresh();
}

void SignalsViewBinding::bind(SignalsOnboardingLine& line) {
    lines_.append(&line);
    connect(&line, &SignalsOnboardingLine::answered, this,
            [this](bool on) { runOffMain_([this, on] { model_.set(on); }); });
    refresh();
}

void SignalsViewBinding::bind(SignalsPrivacySection& section) {
    sections_.append(&section);
    connect(&section, &SignalsPrivacySection::answered, this,
            [this](bool on) { runOffMain_([this, on] { model_.set(on); }); });
    connect(&section, &SignalsPrivacySection::seeRequested, this, &SignalsViewBinding::viewerRequested);
    connect(&section, &SignalsPrivacySection::rotateRequested, this,
            [this] { runOffMain_([this] { model_.rotateInstallId(); }); });
    refresh();
}

// Refresh first so the dialog shows the current snapshot at once. Then the preview is requested
// off the main thread, and it arrives through the observer.
void SignalsViewBinding::bind(SignalsBatchViewer& viewer) {
    viewers_.append(&viewer);
    refresh();
    runOffMain_([this] { model_.loadPreview(); });
}

// One snapshot feeds every view, so all four agree. Null pointers left by destroyed views are
// skipped but never pruned from the lists.
void SignalsViewBinding::refresh() {
    const auto s = model_.snapshot();
    for (const auto& banner : banners_) {
        if (banner) banner->setModel(qevkit::SignalsBannerModel::make(s, model_.bannerMode(), model_.appName()));
    }
    for (const auto& line : lines_) {
        if (line) line->setModel(qevkit::SignalsOnboardingLineModel::make(s));
    }
    for (const auto& section : sections_) {
        if (section) section->setModel(qevkit::SignalsPrivacyModel::make(s, model_.bannerMode(), reach_));
    }
    for (const auto& viewer : viewers_) {
        if (viewer) viewer->setModel(qevkit::SignalsViewerModel::make(s));
    }
}

}  // namespace vantorel
