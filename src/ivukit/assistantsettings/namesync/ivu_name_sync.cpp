/*
 * Mirrors the shared file's assistant name and respelling into the wording and the lexicon.
 * `start` applies the file at once and then watches its directory for that file name. Each notice
 * is posted to the owner's thread, where `sync` reapplies; posted work reaches the object only
 * through the `self_` cell.
 */
#include "ivukit/assistantsettings/namesync/ivu_name_sync.h"

#include <filesystem>

namespace ivukit {

IvuNameSync::IvuNameSync(std::shared_ptr<const qevkit::SharedSettings> settings, qevkit::L10n& l10n,
                         std::shared_ptr<IvuLexicon> lexicon, Post post, std::shared_ptr<qevkit::Scheduler> timers)
    : settings_(std::move(settings)),
      l10n_(l10n),
      lexicon_(std::move(lexicon)),
      post_(std::move(post)),
      timers_(std::move(timers)),
      self_(std::make_shared<IvuNameSync*>(this)) {}

IvuNameSync::~IvuNameSync() {
    // Drops the watcher first so that no new notice is posted, then clears the cell for work that
    // is already queued.
    stop();
    *self_ = nullptr;
}

void IvuNameSync::start() {
    sync();
    if (watcher_) return;
    const std::filesystem::path file(settings_->path());
    std::weak_ptr<IvuNameSync*> weak = self_;
    watcher_ = std::make_unique<IvuDirectoryWatcher>(
        file.parent_path().string(), file.filename().string(),
        [weak, post = post_] {
            post([weak] {
                // Does nothing once the cell is gone or cleared.
                if (const auto self = weak.lock(); self && *self) (*self)->sync();
            });
        },
        timers_);
    watcher_->start();
}

void IvuNameSync::stop() { watcher_.reset(); }

void IvuNameSync::sync() {
    // An unreadable file keeps the last applied name.
    if (settings_->read().kind == qevkit::SharedSettings::Reading::Kind::unreadable) return;
    const std::string name = settings_->ivuName();
    const std::optional<std::string> said = settings_->ivuNamePronunciation();
    l10n_.setAssistantName(name);
    if (lexicon_) lexicon_->setAssistantSaid(name, said);
}

}  // namespace ivukit
