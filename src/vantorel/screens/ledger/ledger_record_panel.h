#pragma once
#include <QWidget>

#include "qevkit/review/ledger/findings_ledger.h"

namespace vantorel {

// What an opened ledger line shows first: nothing was read (void), part of
// the change was read (split), or all of it and nothing was raised (quiet).
// A line complete with findings has no panel; its detail says it. Object
// names "findings-record-void", "findings-record-split",
// "findings-record-clean-statement"; each text "ledger-record-text".
class LedgerRecordPanel : public QWidget {
    Q_OBJECT
public:
    LedgerRecordPanel(const qevkit::LedgerEntry& entry, const qevkit::QevReview* review, QWidget* parent = nullptr);
    // Whether the standing has a panel at all.
    bool isEmpty() const { return empty_; }

private:
    bool empty_ = false;
};

}  // namespace vantorel
