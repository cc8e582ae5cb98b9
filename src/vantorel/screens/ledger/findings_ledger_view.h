#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qevkit/review/judgement/seat_judgement.h"
#include "qevkit/review/ledger/findings_ledger.h"

class QListView;
class QPushButton;

namespace qevkitui {
class KitText;
}

namespace vantorel {

class LedgerIndexModel;

// What lives only as long as a ledger view stands in its place: the opened
// lines and whether every line shows.
struct LedgerViewState {
    std::set<std::string> open;
    bool showsEveryLine = false;
    bool operator==(const LedgerViewState&) const = default;
};

// The findings ledger: a head with the headline and the one primary action,
// the worst unjudged finding with its verdict control when the first line
// asks for a judgement, and the index of lines (the first twelve until
// "Show all"), each opening in place to its record panel and the caller's
// detail. The index is a list view over a model, so a record of any length
// is drawn only where it shows. Object names: "findings-ledger",
// "findings-ledger-headline", "findings-ledger-primary" or
// "findings-ledger-export", "findings-ledger-worst-unjudged",
// "findings-ledger-index", "findings-ledger-more", "findings-ledger-show-all",
// "findings-ledger-run-blocked" (why the run button is off),
// and per opened line "findings-ledger-block" with
// "findings-ledger-open-<id>".
class FindingsLedgerView : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        qevkit::LedgerLines entries;  // already in ledger order, shared; none: no lines
        std::function<void(const std::string& scope, const std::string& root)> onRun;
        std::function<void()> onExport;
        std::function<std::optional<std::pair<qevkit::SeatFinding, qevkit::SeatVerdictControl>>(
            const std::string& reviewID)>
            worstUnjudged;
        std::function<std::shared_ptr<const qevkit::QevReview>(const std::string& reviewID)> record;
        std::function<QWidget*(const std::string& reviewID)> detail;
        std::string headline;
        std::string timeZone;  // empty: the system's
        // Why no review can run now: a run button stands disabled with it.
        std::optional<std::string> runBlocked;
    };
    using ViewState = LedgerViewState;

    explicit FindingsLedgerView(Inputs inputs, ViewState state = {}, QWidget* parent = nullptr);
    ~FindingsLedgerView() override;

    const ViewState& viewState() const { return state_; }
    // The ids of the lines shown, in order.
    std::vector<std::string> shownIds() const;
    void toggle(const std::string& id);
    void setShowsEveryLine(bool every);
    QListView* index() const { return index_; }
    // The line `focused` is in: an opened line's block, or the index on its
    // current line. None when it is elsewhere.
    std::optional<std::string> lineHolding(const QWidget* focused) const;
    // Where a shown line's top stands in this view; none when not shown.
    std::optional<int> lineTop(const std::string& id) const;
    // The shown lines after `id`, then those before it, nearest first.
    std::vector<std::string> neighbours(const std::string& id) const;
    // The focus on a line: an opened one's Close button, else the index on it.
    void focusLine(const std::string& id);
    LedgerIndexModel* model() const { return model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(int row, bool open);
    void refreshIndex();
    void fitIndexHeight();

    Inputs inputs_;
    ViewState state_;
    LedgerIndexModel* model_;
    QListView* index_;
    qevkitui::KitText* more_ = nullptr;
    QPushButton* showAll_ = nullptr;
    QWidget* moreRow_ = nullptr;
    bool relayoutQueued_ = false;
};

}  // namespace vantorel
