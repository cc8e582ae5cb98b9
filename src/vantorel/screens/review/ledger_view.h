#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/ledger/findings_ledger.h"

namespace vantorel {

// The record as a ledger: a headline, then one line per review or unreviewed
// watch root, worst standing first. A never-opened or partly reviewed line
// offers its run. Object names: "findings-ledger", "findings-ledger-headline",
// one "findings-ledger-row" per entry (its property "entryId" holds the
// entry's id) with "ledger-repo", "ledger-target", "ledger-sentence",
// "ledger-age" and "ledger-run". A line with a review record opens on its
// "ledger-open" toggle to show the record's card ("ledger-detail") under it.
class LedgerView : public QWidget {
    Q_OBJECT
public:
    using Run = std::function<void(const std::string& scope, const std::string& root)>;
    // Which lines are open, and the card an open line shows; the host keeps
    // the open set so that lines stay open across redraws.
    struct Lines {
        std::function<bool(const std::string& reviewID)> isOpen;
        std::function<void(const std::string& reviewID)> toggle;
        std::function<QWidget*(const std::string& reviewID)> detail;
    };
    LedgerView(const std::vector<qevkit::LedgerEntry>& entries, const std::string& headline, qevkit::TimePoint now,
               Run onRun, QWidget* parent = nullptr);
    LedgerView(const std::vector<qevkit::LedgerEntry>& entries, const std::string& headline, qevkit::TimePoint now,
               Run onRun, Lines lines, QWidget* parent = nullptr);

    // The entries' ids in the order shown.
    std::vector<std::string> shownIds() const { return ids_; }

private:
    std::vector<std::string> ids_;
};

}  // namespace vantorel
