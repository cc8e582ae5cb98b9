#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vantorel/screens/reviewcards/review_card_hooks.h"

namespace qevkit {
struct QevMemberResult;
}

namespace vantorel {

class AppState;

// The owner line under a finding card ("finding-owner", the crew's owner
// line view in this application's palette): who in the crew owns the
// finding, then how it got there and any caveat.
QWidget* findingOwnerLine(const qevkit::CrewOwnerLineFace& owner);

// The part of an expanded review card under its notes: the seat-run strip,
// each seat's finding cards (six at most, then a "more" line), and a block
// per other panel member. Rebuilt with its card. Object names:
// "review-card-detail" with "findings-seat-run-strip", one
// "seat-findings-<seat>" group of "findings-seat-card-<seat>"s (each with
// its owner line "finding-owner" and the host's action row) and
// "seat-more", and one "member-block" per other member (property "member").
class ReviewCardDetailView : public QWidget {
    Q_OBJECT
public:
    ReviewCardDetailView(AppState& state, std::shared_ptr<const qevkit::QevReview> review, const ReviewCardHooks& hooks,
                         QWidget* parent = nullptr);

private:
    QWidget* memberBlock(const qevkit::QevMemberResult& member);
    void openFindingFile(const qevkit::QevFindingItem& item,
                         std::function<void(std::optional<std::string> failure)> answered);

    AppState& state_;
    std::shared_ptr<const qevkit::QevReview> review_;
    const ReviewCardHooks& hooks_;
};

}  // namespace vantorel
