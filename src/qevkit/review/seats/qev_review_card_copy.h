#pragma once
#include <string>
#include <string_view>

namespace qevkit {

struct QevReview;

// The severity badge and read-out sentence of a review card. A record in
// which no panel member ran never shows a severity: it reads "not reviewed".
namespace QevReviewCardCopy {

// The symbol of a badge whose value was not measured.
inline constexpr std::string_view unmeasuredGlyph = "circle.slash";

struct SeverityFace {
    std::string text;
    bool measured = false;  // false: the text is the not-reviewed word
    bool operator==(const SeverityFace&) const = default;
};

std::string notReviewed();
SeverityFace severityBadge(const QevReview& review);
// "HIGH review, shop" or "not reviewed, shop".
std::string spokenLabel(const QevReview& review);

}  // namespace QevReviewCardCopy

}  // namespace qevkit
