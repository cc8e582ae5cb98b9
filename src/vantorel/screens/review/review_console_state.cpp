/*
 * Changes the console state one piece at a time and emits the signal that the panes listen to.
 * Pane and filter changes are dropped when nothing differs. Filter edits work on a copy, so only a
 * real change is stored and announced. The lane setters choose which draft edits are announced.
 */
#include "vantorel/screens/review/review_console_state.h"

#include "qevkit/foundation/core/defaults.h"

namespace vantorel {

ReviewConsoleState::ReviewConsoleState(qevkit::Defaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults), filters_(qevkit::ConsoleFilters::load(defaults)) {}

void ReviewConsoleState::setPane(qevkit::ConsolePane pane) {
    if (pane == pane_) return;
    pane_ = pane;
    emit paneChanged(pane);
}

void ReviewConsoleState::editFilters(const std::function<void(qevkit::ConsoleFilters&)>& edit) {
    qevkit::ConsoleFilters next = filters_;
    edit(next);
    // An edit that leaves every filter equal stores nothing and emits nothing.
    if (next == filters_) return;
    // Only project, seat selection and show-read are written to the defaults. For example, a
    // severity or search change is announced but not stored.
    const bool kept = next.projectFilter != filters_.projectFilter ||
                      next.seatSelectionRaw != filters_.seatSelectionRaw || next.showRead != filters_.showRead;
    filters_ = std::move(next);
    if (kept) filters_.store(defaults_);
    emit filtersChanged();
}

void ReviewConsoleState::setSaveNote(std::optional<std::string> note) {
    saveNote_ = std::move(note);
    emit notesChanged();
}

void ReviewConsoleState::setSaveError(std::optional<std::string> error) {
    saveError_ = std::move(error);
    emit notesChanged();
}

void ReviewConsoleState::setFirstRunNote(std::optional<std::string> note) {
    firstRunNote_ = std::move(note);
    emit notesChanged();
}

void ReviewConsoleState::openLaneComposer(const std::string& lane, std::string subject, std::string body,
                                          bool resetSent) {
    lane_.target = lane;
    lane_.subject = std::move(subject);
    lane_.body = std::move(body);
    lane_.note.reset();
    if (resetSent) lane_.sent = false;
    emit laneComposerOpened();
}

void ReviewConsoleState::closeLaneComposer() {
    // Closing an already closed composer emits nothing.
    if (!lane_.target) return;
    lane_.target.reset();
    emit laneDraftChanged();
}

// Unlike the other lane setters, this emits no signal, so listeners are not told of each change to
// the texts.
void ReviewConsoleState::setLaneTexts(std::string subject, std::string body) {
    lane_.subject = std::move(subject);
    lane_.body = std::move(body);
}

void ReviewConsoleState::setLaneOutcome(std::string note, bool sent) {
    lane_.note = std::move(note);
    lane_.sent = sent;
    emit laneDraftChanged();
}

}  // namespace vantorel
