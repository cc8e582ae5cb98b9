#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "qevkit/review/seats/review_seat.h"

namespace vantorel {

// What stands in the list's place when the chosen seat has nothing to show:
// the seat's glyph (a failure mark when it failed and never finished), the
// honest title and body, the raw reasons as the body's tooltip and a button
// back to every seat. Object name "findings-seat-empty-<seat>", with
// "seat-empty-title", "seat-empty-body" and "seat-empty-show-all".
class SeatEmptyStateView : public QWidget {
    Q_OBJECT
public:
    SeatEmptyStateView(qevkit::ReviewSeat seat, const std::string& title, const std::string& bodyText, bool isFailure,
                       const std::optional<std::string>& rawDetail, std::function<void()> onShowAll,
                       QWidget* parent = nullptr);
};

}  // namespace vantorel
