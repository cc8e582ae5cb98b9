#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ivukit/voice/settings/ivu_directory_watcher.h"
#include "ivukit/wording/spoken/ivu_lexicon.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/shared/settings/shared_settings.h"

namespace ivukit {

// Keeps the assistant's name and its respelling, as the shared settings
// file holds them, in the wording (`{{assistant}}`) and in the lexicon the
// voice speaks with. Reads at start and after every settled change of the
// file; a missing file or name brings back "Ivu". While the file cannot be
// read the last name stays. The watcher's callback hops to the owner's
// thread through `post`; its fold runs on `timers` when one is given.
class IvuNameSync {
public:
    using Post = std::function<void(std::function<void()>)>;

    IvuNameSync(std::shared_ptr<const qevkit::SharedSettings> settings, qevkit::L10n& l10n,
                std::shared_ptr<IvuLexicon> lexicon, Post post, std::shared_ptr<qevkit::Scheduler> timers = nullptr);
    ~IvuNameSync();
    IvuNameSync(const IvuNameSync&) = delete;
    IvuNameSync& operator=(const IvuNameSync&) = delete;

    // Reads once and watches; a second start keeps the one watcher.
    void start();
    void stop();
    // Reads the file and applies what it holds; on the owner's thread.
    void sync();
    bool watching() const { return watcher_ != nullptr; }

private:
    std::shared_ptr<const qevkit::SharedSettings> settings_;
    qevkit::L10n& l10n_;
    std::shared_ptr<IvuLexicon> lexicon_;
    Post post_;
    std::shared_ptr<qevkit::Scheduler> timers_;
    std::unique_ptr<IvuDirectoryWatcher> watcher_;
    // Posted work finds the sync through this and does nothing once it is gone.
    std::shared_ptr<IvuNameSync*> self_;
};

}  // namespace ivukit
