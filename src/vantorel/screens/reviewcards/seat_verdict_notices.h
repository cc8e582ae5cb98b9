#pragma once
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/verdicts/qev_seat_score.h"

namespace vantorel {

// The verdict store could not be opened or read: the scores are hidden,
// because an unreadable trail and an unexamined one look the same. Object
// name "findings-seat-verdicts-unavailable"; its body is "verdicts-body".
class QevSeatVerdictUnavailableNotice : public QWidget {
    Q_OBJECT
public:
    explicit QevSeatVerdictUnavailableNotice(const std::string& reason, QWidget* parent = nullptr);
};

// Some verdict records could not be read and are left out of the scores.
// Object name "findings-seat-verdicts-partial".
class QevSeatVerdictPartialNotice : public QWidget {
    Q_OBJECT
public:
    explicit QevSeatVerdictPartialNotice(const std::string& reason, QWidget* parent = nullptr);
};

// The seats row's verdict block: the unavailable notice alone, the partial
// notice over the strip, or the strip alone. Object name "seat-verdicts".
QWidget* seatVerdictsBlock(const std::vector<qevkit::QevSeatScore>& scores,
                           const std::optional<std::string>& storeError, std::int64_t unreadable);

}  // namespace vantorel
