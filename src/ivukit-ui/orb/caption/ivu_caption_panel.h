#pragma once
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "ivukit/orb/binding/ivu_orb_ports.h"
#include "ivukit/orb/caption/ivu_caption_rule.h"
#include "qevkit/foundation/core/scheduler.h"

namespace ivukitui {

class IvuCaptionCard;

// The caption window beside the floating orb: the last line heard while
// speaking, shown while the voice speaks and for four seconds after, then
// hidden by its own re-check. The window is made on the first show and
// only hidden afterwards.
class IvuCaptionPanel final : public ivukit::IvuCaptionTarget {
public:
    explicit IvuCaptionPanel(std::shared_ptr<qevkit::Scheduler> scheduler);
    ~IvuCaptionPanel() override;

    void update(const std::optional<std::string>& line, bool speaking, const std::optional<ivukit::IvuRect>& orbFrame,
                double now) override;

    // The caption window ("ivu-caption-panel"), none before the first show.
    QWidget* window() const { return window_; }
    IvuCaptionCard* card() const;
    bool isVisible() const { return window_ && window_->isVisible(); }
    const std::optional<std::string>& shownLine() const { return shownLine_; }

private:
    void present(const std::string& line, const ivukit::IvuRect& orbFrame);
    void hide();

    std::shared_ptr<qevkit::Scheduler> scheduler_;
    ivukit::IvuCaptionTracker tracker_;
    QPointer<QWidget> window_;
    std::optional<std::string> shownLine_;
    std::shared_ptr<IvuCaptionPanel*> alive_;
};

}  // namespace ivukitui
