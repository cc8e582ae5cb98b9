/*
 * Derives the journey surface's brief and its label from the held resume and days. The setters
 * store each field with no equality check and always emit journeyChanged, so any write notifies
 * listeners, even an unchanged one.
 */
#include "vantorel/state/history/journey_state.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/history/brief/kestrune_journey_brief.h"

namespace vantorel {

bool JourneyState::hasMechanicalDays() const {
    // Checks each day's model through the provenance lookup; one day not marked as distilled is
    // enough, and no days at all gives false.
    for (const auto& e : entries_)
        if (qevkit::history::Provenance::ofModel(e.model) != qevkit::history::JourneyProvenance::aiDistilled)
            return true;
    return false;
}

std::string JourneyState::briefActionTitle() const {
    return qevkit::L10n::shared().t(resume_ && !resume_->isEmpty() ? "vl.app.copyResumeBrief"
                                                                   : "vl.app.copyJourneyBrief");
}

std::optional<std::string> JourneyState::briefMarkdown(const std::string& version) const {
    // An empty version string falls back to a fixed one, so the brief always has a version to
    // print.
    const std::string v = version.empty() ? "0.0.9" : version;
    // A non-empty resume wins over the days, the same test briefActionTitle uses, so the copied
    // text and its label agree.
    if (resume_ && !resume_->isEmpty()) return qevkit::history::KestruneJourneyBrief::markdown(*resume_, v);
    if (!entries_.empty()) return qevkit::history::KestruneJourneyBrief::crossProjectMarkdown(entries_, v);
    return std::nullopt;
}

void JourneyState::setEntries(std::vector<qevkit::history::KestruneJourneyEntry> entries) {
    entries_ = std::move(entries);
    emit journeyChanged();
}
void JourneyState::setInputs(std::vector<qevkit::history::KestruneInputRecord> inputs) {
    inputs_ = std::move(inputs);
    emit journeyChanged();
}
void JourneyState::setResume(std::optional<qevkit::history::KestruneResume> resume) {
    resume_ = std::move(resume);
    emit journeyChanged();
}
void JourneyState::setLoadState(qevkit::LoadState state) {
    loadState_ = std::move(state);
    emit journeyChanged();
}
void JourneyState::setNote(std::optional<std::string> note) {
    note_ = std::move(note);
    emit journeyChanged();
}
void JourneyState::setUnsupported(bool unsupported) {
    unsupported_ = unsupported;
    emit journeyChanged();
}
void JourneyState::setBriefCopied(bool copied) {
    briefCopied_ = copied;
    emit journeyChanged();
}

}  // namespace vantorel
