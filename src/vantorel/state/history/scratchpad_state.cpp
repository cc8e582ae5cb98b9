/*
 * Setters for the scratchpad sheet: only setText skips an unchanged value, so the same text again
 * emits nothing, while config, status, busy flags and copy time emit scratchpadChanged on every
 * call.
 */
#include "vantorel/state/history/scratchpad_state.h"

namespace vantorel {

void ScratchpadState::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    emit scratchpadChanged();
}
void ScratchpadState::setConfig(qevkit::history::KestruneScratchpadConfig config) {
    config_ = config;
    emit scratchpadChanged();
}
// A none status still takes the given tone.
void ScratchpadState::setStatus(std::optional<std::string> status, ScratchpadStatusTone tone) {
    status_ = std::move(status);
    tone_ = tone;
    emit scratchpadChanged();
}
void ScratchpadState::setLoading(bool loading) {
    loading_ = loading;
    emit scratchpadChanged();
}
void ScratchpadState::setSaving(bool saving) {
    saving_ = saving;
    emit scratchpadChanged();
}
void ScratchpadState::setLastCopiedAt(qevkit::TimePoint at) {
    lastCopiedAt_ = at;
    emit scratchpadChanged();
}

}  // namespace vantorel
