#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// Plays the picker's samples one at a time: starting one cuts the one
// before, the same key again stops it, and a sample that ends after a newer
// request or a stop publishes nothing. GUI thread only; `onChange` runs
// after every change of `playing` or `shown`.
class IvuCastAudition {
public:
    explicit IvuCastAudition(std::shared_ptr<IvuAuditioning> backend,
                             const qevkit::L10n& l10n = qevkit::L10n::shared());
    ~IvuCastAudition();
    IvuCastAudition(const IvuCastAudition&) = delete;
    IvuCastAudition& operator=(const IvuCastAudition&) = delete;

    // The key of the sample playing now.
    const std::optional<std::string>& playing() const { return playing_; }
    // The text shown in place of the last sample that was not spoken, and
    // the key of the button that asked for it.
    const std::optional<std::string>& shown() const { return shown_; }
    const std::optional<std::string>& shownKey() const { return shownKey_; }
    // Why hearing is off: the engine's reason, or the not-installed
    // sentence without an engine.
    std::optional<std::string> off() const;
    std::int64_t generation() const { return generation_; }

    // What every hear button does: stop when `key` plays, else start it.
    void toggle(const std::string& key, const std::string& text, const IvuCast& cast);
    void start(const std::string& key, const std::string& text, const IvuCast& cast);
    void stop();

    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    void begin(std::int64_t generation, const std::string& key, const std::string& text, const IvuCast& cast);
    void finished(std::int64_t generation, const std::string& key, const IvuHearOutcome& outcome);
    void changed();

    std::shared_ptr<IvuAuditioning> backend_;
    const qevkit::L10n& l10n_;
    std::optional<std::string> playing_;
    std::optional<std::string> shown_;
    std::optional<std::string> shownKey_;
    std::int64_t generation_ = 0;
    bool inFlight_ = false;
    std::function<void()> afterCurrent_;
    std::function<void()> onChange_;
    std::shared_ptr<IvuCastAudition*> self_;  // cleared on destruction, so a late end finds nobody
};

}  // namespace ivukit
