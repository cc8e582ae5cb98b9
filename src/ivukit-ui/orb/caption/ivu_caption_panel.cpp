/*
 * Shows the caption card beside the floating orb in its own frameless, focusless window that stays
 * on top. Each update asks the tracker whether to show a line. If not, the window is hidden; if
 * so, present builds the window once, rebuilds the card only when the line changes, and places the
 * window beside the orb. When the tracker asks for a later re-check, a delayed task posted to the
 * scheduler runs it. The task reaches the panel through a weak pointer to alive_, so it does
 * nothing once the panel is gone.
 */
#include "ivukit-ui/orb/caption/ivu_caption_panel.h"

#include <chrono>
#include <cmath>

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "ivukit-ui/orb/caption/ivu_caption_card.h"
#include "ivukit-ui/orb/floating/ivu_desktop.h"
#include "qevkit-ui/kit/compositing.h"

namespace ivukitui {

// alive_ holds this panel's address. Weak copies of it let delayed tasks and button callbacks find
// the panel while it lives.
IvuCaptionPanel::IvuCaptionPanel(std::shared_ptr<qevkit::Scheduler> scheduler)
    : scheduler_(std::move(scheduler)), alive_(std::make_shared<IvuCaptionPanel*>(this)) {}

IvuCaptionPanel::~IvuCaptionPanel() {
    // Releasing alive_ first makes every pending task and card callback find nothing before the
    // window is deleted.
    alive_.reset();
    delete window_.data();
}

IvuCaptionCard* IvuCaptionPanel::card() const {
    return window_ ? window_->findChild<IvuCaptionCard*>("ivu-caption-card") : nullptr;
}

void IvuCaptionPanel::update(const std::optional<std::string>& line, bool speaking,
                             const std::optional<ivukit::IvuRect>& orbFrame, double now) {
    const auto decision = tracker_.update(line, speaking, orbFrame.has_value(), now);
    if (!decision.show) {
        hide();
        return;
    }
    // orbFrame is dereferenced here, so a shown decision must come with an orb frame.
    present(*decision.show, *orbFrame);
    if (decision.recheckAfter) {
        std::weak_ptr<IvuCaptionPanel*> weak = alive_;
        // The delay is rounded up to whole milliseconds so the re-check never runs early. For
        // example, 4.0001 s becomes 4001 ms.
        const auto delay = std::chrono::milliseconds(static_cast<long long>(std::ceil(*decision.recheckAfter * 1000)));
        scheduler_->postAfter(delay, [weak] {
            auto self = weak.lock();
            if (!self) return;
            (*self)->tracker_.recheckRan();
            (*self)->recheck();
        });
    }
}

void IvuCaptionPanel::present(const std::string& line, const ivukit::IvuRect& orbFrame) {
    if (!window_) {
        window_ = new QWidget(
            nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        window_->setObjectName("ivu-caption-panel");
        // Without a compositor the card sits on an opaque page.
        qevkitui::Compositing::dressTranslucent(*window_);
        window_->setAttribute(Qt::WA_ShowWithoutActivating);
        window_->setFocusPolicy(Qt::NoFocus);
        window_->resize(IvuCaptionCard::cardWidth, 160);
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The card's buttons take clicks.
    window_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The card is rebuilt when the line changes or no card exists. The old card is deleted first,
    // so the window holds at most one card.
    if (shownLine_ != line || !card()) {
        delete card();
        std::weak_ptr<IvuCaptionPanel*> weak = alive_;
        auto* card = new IvuCaptionCard(
            ivukit::IvuCaption::spoken(line),
            [weak] {
                if (auto self = weak.lock()) (*self)->mute();
            },
            [weak] {
                if (auto self = weak.lock()) (*self)->open();
            },
            window_);
        window_->layout()->addWidget(card);
        // The window takes the new card's exact size, so its size tracks the wrapped line's
        // height.
        window_->setFixedSize(card->sizeHint());
        shownLine_ = line;
    }
    // The screen is chosen by the orb's centre. If no screen holds that point, the primary
    // screen's visible frame is used.
    const ivukit::IvuPoint centre{orbFrame.x + orbFrame.width / 2, orbFrame.y + orbFrame.height / 2};
    std::optional<ivukit::IvuRect> visible = IvuDesktop::visibleFrameAt(centre);
    if (!visible) visible = IvuDesktop::mainVisibleFrame();
    if (visible && !IvuDesktop::compositorPlaces()) {
        const ivukit::IvuRect current = IvuDesktop::up(window_->frameGeometry());
        const ivukit::IvuRect wanted = ivukit::IvuCaptionPlacement::frame(
            {static_cast<double>(window_->width()), static_cast<double>(window_->height())}, orbFrame, *visible);
        // The window moves only when the wanted position differs in whole pixels. A sub-pixel
        // change does not cause a move.
        if (std::lround(wanted.x) != std::lround(current.x) || std::lround(wanted.y) != std::lround(current.y))
            window_->move(IvuDesktop::down(wanted).topLeft());
    }
    // keepOnEveryDesktop runs while the window is still hidden, so it takes the path that writes
    // window properties before mapping.
    if (!window_->isVisible()) {
        IvuDesktop::keepOnEveryDesktop(*window_);
        window_->show();
    }
}

void IvuCaptionPanel::hide() {
    if (!window_ || !window_->isVisible()) return;
    window_->hide();
    // Forgetting the shown line makes the next present rebuild the card even for the same words.
    shownLine_.reset();
}

}  // namespace ivukitui
