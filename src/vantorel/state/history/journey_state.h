#pragma once
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/loadstate/load_state.h"
#include "qevkit/history/records/journey_records.h"

namespace vantorel {

// The journey surface: distilled days, the operator's recent inputs, the
// selected project's resume brief, how the last load went and the scope it
// was for. The journey service fills it.
class JourneyState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::vector<qevkit::history::KestruneJourneyEntry>& entries() const { return entries_; }
    const std::vector<qevkit::history::KestruneInputRecord>& inputs() const { return inputs_; }
    const std::optional<qevkit::history::KestruneResume>& resume() const { return resume_; }
    const qevkit::LoadState& loadState() const { return loadState_; }
    const std::optional<std::string>& note() const { return note_; }
    bool unsupported() const { return unsupported_; }
    bool briefCopied() const { return briefCopied_; }
    // Not shown: the scope of the last completed load; empty when none.
    const std::string& loadedScopeKey() const { return loadedScopeKey_; }

    // Any day written without a model (empty, fallback, deterministic, index).
    bool hasMechanicalDays() const;
    // "Copy resume brief" for a resume with something in it, else "Copy
    // journey brief".
    std::string briefActionTitle() const;
    // The resume brief when there is one with something in it, else the
    // journey of the days, else none.
    std::optional<std::string> briefMarkdown(const std::string& version) const;

    void setEntries(std::vector<qevkit::history::KestruneJourneyEntry> entries);
    void setInputs(std::vector<qevkit::history::KestruneInputRecord> inputs);
    void setResume(std::optional<qevkit::history::KestruneResume> resume);
    void setLoadState(qevkit::LoadState state);
    void setNote(std::optional<std::string> note);
    void setUnsupported(bool unsupported);
    void setBriefCopied(bool copied);
    void setLoadedScopeKey(std::string key) { loadedScopeKey_ = std::move(key); }

signals:
    void journeyChanged();

private:
    std::vector<qevkit::history::KestruneJourneyEntry> entries_;
    std::vector<qevkit::history::KestruneInputRecord> inputs_;
    std::optional<qevkit::history::KestruneResume> resume_;
    qevkit::LoadState loadState_;
    std::optional<std::string> note_;
    bool unsupported_ = false;
    bool briefCopied_ = false;
    std::string loadedScopeKey_;
};

}  // namespace vantorel
