#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "qevkit/findings/cards/review_card_detail.h"
#include "qevkit/review/judgement/seat_judgement.h"

namespace vantorel {

// One finding of one seat on an expanded review card: the seat's colour
// down its edge, severity and title, where it is, what the seat says, its
// owner line, the operator's verdict and the finding's action row. Object
// name "seat-finding-card" (property "findingId"), with "finding-title",
// "finding-place", "finding-open", "finding-owner", one "verdict-<kind>"
// button per verdict kind (checked: the current one) or
// "verdict-unavailable", and "finding-actions".
class SeatFindingCardView : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        qevkit::SeatFinding finding;
        std::function<void()> onOpenFile;  // none: the finding names no file
        qevkit::SeatVerdictControl verdict;
        std::optional<qevkit::CrewOwnerLineFace> owner;
        QWidget* actions = nullptr;  // the finding's action row, when there is one
    };
    explicit SeatFindingCardView(Parts parts, QWidget* parent = nullptr);

private:
    Parts parts_;
};

}  // namespace vantorel
