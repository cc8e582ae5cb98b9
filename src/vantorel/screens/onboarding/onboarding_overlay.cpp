/*
 * Lays the first-run flow over the main window as a child that tracks the window's size through an
 * event filter and stays on top. A stacked layout switches between two pages. The scene page has a
 * chrome row of dots, counter and skip over a scroll area holding one OnboardingSceneView; the
 * other is the finish page. The constructor binds the model's onChange to refresh, and the
 * destructor unbinds it. refresh follows the phase: hidden hides, finishing rebuilds the finish
 * page, and otherwise the scene view is replaced on a new scene or refreshed in place. Skip and
 * the finish button both close through finishNow and then onClosed.
 */
#include "vantorel/screens/onboarding/onboarding_overlay.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/onboarding/flow/onboarding_flow_model.h"
#include "qevkit/onboarding/flow/onboarding_words.h"
#include "vantorel/screens/onboarding/onboarding_orb_hero.h"
#include "vantorel/screens/onboarding/onboarding_parts.h"
#include "vantorel/screens/onboarding/onboarding_scene_view.h"

namespace vantorel {

// One capsule per scene: the current one wide, the ones passed dimmer than
// the current, the ones to come faint.
class OnboardingStepDots : public QWidget {
public:
    OnboardingStepDots() { setObjectName("onboarding-step-dots"); }
    // The width is the sum of each dot's width plus an 8 gap, so dots of 24, 8 and 8 give 64 by 8.
    // paintEvent steps through the dots with the same 8 gap.
    void setSteps(const qevkit::onboarding::OnboardingSteps& steps) {
        dots_ = steps.dots();
        double width = 0;
        for (const auto& d : dots_) width += d.width + 8;
        setFixedSize(static_cast<int>(width), 8);
        update();
    }
    const std::vector<qevkit::onboarding::OnboardingSteps::Dot>& dots() const { return dots_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        double x = 0;
        for (const auto& d : dots_) {
            QPainterPath capsule;
            // Each capsule is 6 tall with radius 3, so its ends are fully round, and sits 1 down
            // in the 8-high strip. Its ink opacity comes from the dot.
            capsule.addRoundedRect(QRectF(x, 1, d.width, 6), 3, 3);
            p.fillPath(capsule, qevkitui::tokenColor(qevkit::VantorColor::ink, d.opacity));
            x += d.width + 8;
        }
    }

private:
    std::vector<qevkit::onboarding::OnboardingSteps::Dot> dots_;
};

OnboardingOverlay::OnboardingOverlay(qevkit::onboarding::OnboardingFlowModel& model, QWidget* window, Options options)
    : QWidget(window), model_(model), options_(std::move(options)) {
    using namespace onboardingparts;
    setObjectName("onboarding-overlay");
    // Mouse events the overlay receives are not passed on to the window beneath.
    setAttribute(Qt::WA_NoMousePropagation);
    // It fills itself with the opaque canvas: the window beneath is not
    // repainted each time the orb on it moves.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Takes focus by click and tab.
    setFocusPolicy(Qt::StrongFocus);
    pages_ = new QStackedLayout(this);

    scenePage_ = new QWidget;
    auto* sceneColumn = new QVBoxLayout(scenePage_);
    sceneColumn->setContentsMargins(0, 0, 0, 0);
    sceneColumn->setSpacing(0);
    auto* chrome = new QWidget;
    chrome->setObjectName("onboarding-chrome");
    auto* chromeRow = new QHBoxLayout(chrome);
    chromeRow->setContentsMargins(28, 20, 28, 24);
    chromeRow->setSpacing(12);
    dots_ = new OnboardingStepDots;
    chromeRow->addWidget(dots_);
    counter_ = onboardingText({}, 12, false, qevkit::VantorColor::muted, "onboarding-step-counter");
    counter_->setMaxLines(1);
    chromeRow->addWidget(counter_);
    chromeRow->addStretch(1);
    // The model is told of the skip before close, and close then calls finishNow.
    auto* skip = new qevkitui::VantorIconButton(okey("qev.onboard.chrome.skip"), qevkit::VantorIcon::dismiss,
                                                qevkit::IconHue::indigo, false, [this] {
                                                    model_.skip();
                                                    close();
                                                });
    skip->setObjectName("onboarding-skip");
    chromeRow->addWidget(skip);
    sceneColumn->addWidget(chrome);
    scroll_ = new QScrollArea;
    scroll_->setObjectName("onboarding-scroll");
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport does not fill itself, so the overlay's canvas shows through behind the scenes.
    scroll_->viewport()->setAutoFillBackground(false);
    sceneColumn->addWidget(scroll_, 1);
    pages_->addWidget(scenePage_);

    finishPage_ = new QWidget;
    finishPage_->setObjectName("onboarding-finish");
    finishColumn_ = new QVBoxLayout(finishPage_);
    finishColumn_->setContentsMargins(40, 96, 40, 48);
    finishColumn_->setSpacing(20);
    pages_->addWidget(finishPage_);

    // Watches the window for resizes and covers it at once.
    window->installEventFilter(this);
    setGeometry(window->rect());
    // onChange holds a single handler, so this replaces any earlier one. The destructor resets it
    // so the model never calls into a deleted overlay.
    model_.onChange = [this] { refresh(); };
    refresh();
}

OnboardingOverlay::~OnboardingOverlay() { model_.onChange = nullptr; }

bool OnboardingOverlay::eventFilter(QObject* watched, QEvent* event) {
    // On a window resize the overlay refits and is raised above sibling children. The event is
    // then passed on as usual.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void OnboardingOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills every pixel, as WA_OpaquePaintEvent requires.
    p.fillRect(rect(), qevkitui::tokenColor(qevkit::IvuColor::canvas));
}

void OnboardingOverlay::close() {
    model_.finishNow();
    if (options_.onClosed) options_.onClosed();
}

void OnboardingOverlay::showFinish() {
    using namespace onboardingparts;
    // The finish page is rebuilt from scratch each time it is shown.
    clearLayout(finishColumn_);
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    const auto app = model_.host().script.app;
    finishColumn_->addWidget(
        onboardingOrbHero(options_.fleetKind ? options_.fleetKind() : qevkit::HonestState::Kind::neverOpened,
                          "onboarding-finish-hero"),
        0, Qt::AlignHCenter);
    auto* title =
        onboardingText(otext(qevkit::onboarding::OnboardingWords::finishTitle(l10n, model_.answers().ownerName)), 22,
                       true, qevkit::VantorColor::ink, "onboarding-finish-title");
    title->setCentered(true);
    finishColumn_->addWidget(title);
    auto* lede = onboardingText(otext(qevkit::onboarding::OnboardingWords::finishLede(l10n, app)), 13, false,
                                qevkit::VantorColor::muted, "onboarding-finish-lede");
    lede->setCentered(true);
    lede->setMaximumWidth(584);
    finishColumn_->addWidget(lede, 0, Qt::AlignHCenter);
    // Each notice of the model gets its own note.
    for (const std::string& notice : model_.notices())
        finishColumn_->addWidget(onboardingNote(otext(notice), false, "onboarding-notice"));
    auto* open = new qevkitui::VantorButton(qevkitui::vantorPrimary(),
                                            otext(qevkit::onboarding::OnboardingWords::finishOpen(l10n, app)));
    open->setObjectName("onboarding-finish-open");
    // The Return and Enter shortcuts belong to the button, so clearing the finish page removes
    // them too. Each one clicks the button, which closes the overlay.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), open);
        connect(shortcut, &QShortcut::activated, open, &QAbstractButton::click);
    }
    connect(open, &QAbstractButton::clicked, this, [this] { close(); });
    finishColumn_->addWidget(open, 0, Qt::AlignHCenter);
    finishColumn_->addStretch(1);
}

void OnboardingOverlay::refresh() {
    using Phase = qevkit::onboarding::OnboardingFlowModel::Phase;
    // In the hidden phase the overlay hides and returns, leaving both pages as they were.
    if (model_.phase() == Phase::hidden) {
        hide();
        return;
    }
    // Refits before showing, in case the window changed size while the overlay was hidden.
    setGeometry(parentWidget()->rect());
    if (model_.phase() == Phase::finishing) {
        showFinish();
        pages_->setCurrentWidget(finishPage_);
    } else {
        const auto scene = model_.scene();
        // A new view is made only when none exists, including after the QPointer was nulled by a
        // deletion, or when the scene changed. Otherwise the existing view refreshes in place.
        if (!sceneView_ || sceneView_->scene() != scene) {
            // The old scene goes later: this may run inside one of its clicks.
            if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
            auto* holder = new QWidget;
            auto* centre = new QHBoxLayout(holder);
            centre->setContentsMargins(0, 0, 0, 48);
            sceneView_ = new OnboardingSceneView(model_, scene, options_);
            // Caps the scene's width at 664; 584 is the same width the finish lede is capped at.
            sceneView_->setMaximumWidth(584 + 80);
            centre->addWidget(sceneView_);
            holder->setAutoFillBackground(false);
            scroll_->setWidget(holder);
        } else {
            sceneView_->refresh();
        }
        // The dots and the counter both come from the same steps, built from the host's script and
        // the current scene.
        const auto steps = qevkit::onboarding::OnboardingSteps::of(model_.host().script, scene);
        dots_->setSteps(steps);
        counter_->setText(QString::fromStdString(
            qevkit::onboarding::OnboardingWords::stepOf(qevkit::L10n::shared(), steps.current, steps.total)));
        pages_->setCurrentWidget(scenePage_);
    }
    // Shown and raised on every refresh that is not hidden, so it stays above any later sibling.
    show();
    raise();
}

}  // namespace vantorel
