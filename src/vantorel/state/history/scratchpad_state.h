#pragma once
#include <QObject>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/history/scratchpad/scratchpad_model.h"

namespace vantorel {

enum class ScratchpadStatusTone { neutral, success, error };

// The scratchpad as its sheet shows it: the text being edited, the
// auto-copy setting, one status line with its tone, the busy flags and the
// last copy. The scratchpad driver fills it.
class ScratchpadState : public QObject {
    Q_OBJECT
public:
    explicit ScratchpadState(qevkit::history::KestruneScratchpadConfig config, QObject* parent = nullptr)
        : QObject(parent), config_(config) {}

    const std::string& text() const { return text_; }
    const qevkit::history::KestruneScratchpadConfig& config() const { return config_; }
    const std::optional<std::string>& status() const { return status_; }
    ScratchpadStatusTone statusTone() const { return tone_; }
    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    const std::optional<qevkit::TimePoint>& lastCopiedAt() const { return lastCopiedAt_; }
    // Not shown: whether the envelope was read in this run, and the saved
    // text's time.
    bool loaded() const { return loaded_; }
    const std::optional<qevkit::TimePoint>& updatedAt() const { return updatedAt_; }

    // The editor's text as typed.
    void setText(std::string text);
    void setConfig(qevkit::history::KestruneScratchpadConfig config);
    // The line and its tone always change together.
    void setStatus(std::optional<std::string> status, ScratchpadStatusTone tone);
    void setLoading(bool loading);
    void setSaving(bool saving);
    void setLastCopiedAt(qevkit::TimePoint at);
    void setLoaded() { loaded_ = true; }
    void setUpdatedAt(std::optional<qevkit::TimePoint> at) { updatedAt_ = at; }

signals:
    void scratchpadChanged();

private:
    std::string text_;
    qevkit::history::KestruneScratchpadConfig config_;
    std::optional<std::string> status_;
    ScratchpadStatusTone tone_ = ScratchpadStatusTone::neutral;
    bool loading_ = false;
    bool saving_ = false;
    std::optional<qevkit::TimePoint> lastCopiedAt_;
    bool loaded_ = false;
    std::optional<qevkit::TimePoint> updatedAt_;
};

}  // namespace vantorel
