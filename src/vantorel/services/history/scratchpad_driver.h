#pragma once
#include <QObject>
#include <functional>
#include <memory>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/history/scratchpad/scratchpad_clipboard.h"
#include "qevkit/history/scratchpad/scratchpad_store.h"

namespace qevkit {
class Defaults;
}

namespace vantorel {

class ScratchpadState;
class WorkerPool;

// The scratchpad beside the session history: read once per run when the
// surface opens, saved, cleared and copied, with its auto-copy setting in
// the user defaults. The store's keyring and file work runs on the pool (a
// keyring may ask to be unlocked); loading and saving each refuse a second
// start while their own runs. Every outcome is one status line and a tone.
class ScratchpadDriver : public QObject {
    Q_OBJECT
public:
    struct Parts {
        ScratchpadState& state;
        WorkerPool& pool;
        qevkit::Defaults& defaults;
        std::shared_ptr<qevkit::history::KestruneScratchpadStore> store;
        std::shared_ptr<qevkit::history::KestruneScratchpadClipboard> clipboard;
        std::shared_ptr<const qevkit::Clock> clock;
    };

    explicit ScratchpadDriver(Parts parts, QObject* parent = nullptr);

    // The stored setting; the default (auto-copy off) when absent or not
    // readable.
    static qevkit::history::KestruneScratchpadConfig loadConfig(const qevkit::Defaults& defaults);

    void activate(std::function<void()> done = {});
    void save(std::function<void()> done = {});
    void clear(std::function<void()> done = {});
    // Whether something was copied. An automatic copy with nothing to copy
    // says nothing.
    bool copyNow(bool isAutomatic);
    void setAutoCopyEnabled(bool enabled);
    // What a copy puts on the clipboard: a header with the update time, then
    // the text, normalised as a whole; none when the text is empty.
    std::optional<std::string> clipboardSnapshot() const;

private:
    Parts parts_;
};

}  // namespace vantorel
