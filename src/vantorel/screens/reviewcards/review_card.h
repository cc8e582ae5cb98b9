#pragma once
#include <QWidget>
#include <memory>

#include "qevkit/findings/cards/review_card_face.h"
#include "vantorel/screens/reviewcards/review_card_hooks.h"

class QMenu;
class QVBoxLayout;

namespace qevkitui {
class KitText;
class VantorButton;
}  // namespace qevkitui

namespace vantorel {

class AppState;
class ReviewCardDetailView;

// The card of one review record, built afresh from the record on every
// redraw of its host: how bad its worst finding is, whether the panel ran,
// the notes that keep it honest (seed, incomplete panel, a claim on another
// project, a cut target), its age and whether it was read; expanded, each
// seat's findings. From it the user runs a review of its project, reveals
// its folder or record, acknowledges it and copies all its findings.
// Object names: "qev-review-card" (property "reviewId") with the head
// "review-card-head" ("review-card-chevron", "review-card-title",
// "review-card-project", "finding-age"), "review-card-badges" (the lifecycle
// and domain badges, "review-card-severity"), the notes "qev-seed-honesty",
// "qev-panel-incomplete", "qev-attribution-claim", "qev-partial-target",
// the severity border, the detail "review-card-detail",
// "findings-seat-run-mini" while collapsed, and the buttons
// "review-card-ack", "review-card-copy-all", "review-card-open".
class QevReviewCard : public QWidget {
    Q_OBJECT
public:
    QevReviewCard(AppState& state, const qevkit::QevReview& review, ReviewCardHooks hooks = {},
                  QWidget* parent = nullptr);
    ~QevReviewCard() override;

    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    const qevkit::ReviewCardFace& face() const { return face_; }
    // The head's context menu as it opens; actions named "review-card-menu-<n>"
    // in the order shown, each with its action's raw number as data.
    QMenu* buildMenu(QWidget* parent);
    // Runs one of the card's actions as its button or menu item would.
    void perform(qevkit::ReviewCardAction action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncExpanded(bool animate);
    void reveal(const std::string& path);

    AppState& state_;
    std::shared_ptr<const qevkit::QevReview> review_;
    ReviewCardHooks hooks_;
    qevkit::ReviewCardFace face_;
    bool expanded_ = false;
    QWidget* head_ = nullptr;
    QWidget* chevron_ = nullptr;
    qevkitui::KitText* title_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    int detailIndex_ = 0;
    ReviewCardDetailView* detail_ = nullptr;
    QWidget* mini_ = nullptr;
    QWidget* border_ = nullptr;
    qevkitui::VantorButton* copyAll_ = nullptr;
};

}  // namespace vantorel
