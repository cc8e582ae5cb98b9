#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qevkit/review/alerts/alert_ledger.h"

namespace vantorel {

// The alert rows on show (`publishedAlerts`, read through `alerts()`) and
// the user's dismissals. The ledger decides; this object tells the views.
class AlertsState : public QObject {
    Q_OBJECT
public:
    explicit AlertsState(QObject* parent = nullptr) : QObject(parent), ledger_(alertedIds_) {}

    const std::vector<qevkit::AlertItem>& publishedAlerts() const { return ledger_.published(); }
    // The draft while a rebuild runs, else the published rows.
    const std::vector<qevkit::AlertItem>& alerts() const { return ledger_.current(); }
    const std::set<std::string>& dismissedAlertIds() const { return ledger_.dismissed(); }
    const qevkit::AlertLedger& ledger() const { return ledger_; }

    // Review ids whose arrival was handled and review row ids already alerted on.
    std::set<std::string>& qevAlertedIds() { return alertedIds_; }

    bool setAlerts(std::vector<qevkit::AlertItem> rows) { return told(ledger_.write(std::move(rows))); }
    bool rebuild(const qevkit::AlertLedger::StateSources& sources, bool autoPush,
                 const qevkit::AlertLedger::Reviews& reviews, qevkit::TimePoint now) {
        return told(ledger_.rebuild(sources, autoPush, reviews, now));
    }
    bool pushQevHighToAlerts(const qevkit::AlertLedger::Reviews& reviews, qevkit::TimePoint now,
                             const std::vector<qevkit::AlertItem>* drafted = nullptr) {
        return told(ledger_.pushReviewRows(reviews, now, drafted));
    }
    // A rebuild whose long merge runs on a worker (AlertLedger::startRebuild).
    qevkit::AlertLedger::RebuildStart startRebuild(const qevkit::AlertLedger::StateSources& sources, bool autoPush,
                                                   const qevkit::AlertLedger::Reviews& reviews, qevkit::TimePoint now) {
        auto start = ledger_.startRebuild(sources, autoPush, reviews, now);
        told(start.changed);
        return start;
    }
    std::optional<bool> adoptRebuilt(qevkit::AlertLedger::Rebuilt&& rebuilt,
                                     qevkit::AlertLedger::Rows* released = nullptr) {
        auto taken = ledger_.adoptRebuilt(std::move(rebuilt), released);
        if (taken) told(*taken);
        return taken;
    }
    // The ledger for a worker to build review rows from (AlertLedger::prepare).
    qevkit::AlertLedger::Basis alertBasis() { return ledger_.basis(); }
    bool adoptReviewRows(qevkit::AlertLedger::Prepared prepared, qevkit::TimePoint now,
                         qevkit::AlertLedger::Rows* released = nullptr) {
        return told(ledger_.adopt(std::move(prepared), now, released));
    }
    bool reviewRowsTakenWhole(const qevkit::AlertLedger::Prepared& prepared) const {
        return ledger_.takesWhole(prepared);
    }
    // See AlertLedger::keepLargeStateIn.
    void keepLargeStateIn(const std::function<void(std::shared_ptr<const void>)>& keep) {
        ledger_.keepLargeStateIn(keep);
    }
    bool dismissAlert(const std::string& id) {
        bool changed = ledger_.dismiss(id);
        emit dismissedAlertIdsChanged();
        return told(changed);
    }

signals:
    void alertsChanged();
    void dismissedAlertIdsChanged();

private:
    bool told(bool changed) {
        if (changed) emit alertsChanged();
        return changed;
    }

    std::set<std::string> alertedIds_;
    qevkit::AlertLedger ledger_;
};

}  // namespace vantorel
