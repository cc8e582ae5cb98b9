#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "qevkit/review/console/console_pane.h"

class QVBoxLayout;

namespace vantorel {

class ReviewConsoleState;

// "Go deeper": one card of rows that open on a click (seats, alerts, lane
// messages, this computer), each with a summary that stays current while
// closed. The seats row is there only while reviews exist. Rows' contents
// come from builders, called while a row is open. Object names:
// "findings-review-deeper", a header "findings-deeper-<row>" per row, its
// summary "summary", its content "findings-deeper-content-<row>".
class DeeperSection : public QWidget {
    Q_OBJECT
public:
    struct Row {
        bool present = true;
        std::string summary;
        std::function<QWidget*()> content;
        bool keep = false;  // built once and kept while the section lives
    };
    explicit DeeperSection(ReviewConsoleState& console, QWidget* parent = nullptr);

    // Redraws every row from these; a row missing from the map is absent.
    void show(const std::map<qevkit::DeeperRow, Row>& rows);

private:
    ReviewConsoleState& console_;
    QWidget* card_;
    QVBoxLayout* rows_;
    std::map<qevkit::DeeperRow, Row> last_;
    std::map<qevkit::DeeperRow, QPointer<QWidget>> kept_;
    // What the rows on show were drawn from: which, summary, open.
    std::optional<std::vector<std::tuple<qevkit::DeeperRow, std::string, bool>>> shownFace_;
};

}  // namespace vantorel
