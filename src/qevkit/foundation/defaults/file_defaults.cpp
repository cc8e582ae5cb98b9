/*
 * Keeps user defaults in memory and mirrors them to one JSON file. The constructor sweeps leftover
 * temporaries and then loads. A usable object fills `values_`; anything else is renamed aside or,
 * when that fails, marks the file as not ours. `value`, `set` and `remove` work on `values_` under
 * `mutex_`, and each real change calls `persist`, which rewrites the whole object.
 * `lastWriteReason_` remembers the last write failure, so that repeated failures are logged once
 * and an unchanged `set` skips the disk only after a successful write.
 */
#include "qevkit/foundation/defaults/file_defaults.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <ctime>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/log.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

namespace {

const Log& log() {
    static const Log instance = Log::application("defaults");
    return instance;
}

// `gmtime_r` gives UTC; the format yields 16 characters (date digits, "T", time digits, "Z"), well
// within the buffer.
std::string utcStamp(TimePoint t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    ::gmtime_r(&seconds, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

std::string describe(const QevSafeRead::Outcome& outcome) {
    using Kind = QevSafeRead::Outcome::Kind;
    switch (outcome.kind) {
        case Kind::notARegularFile: return "not a regular file";
        case Kind::tooLarge: return "larger than the cap";
        // An unreadable file reuses the private-write wording, with the folder kind and the read's
        // error number.
        case Kind::unreadable: return PrivateWriteReason::of({OnboardingFileIO::Failure::Kind::folder, outcome.error});
        case Kind::data: return "not a JSON object";
        case Kind::absent: return "absent";
    }
    return "unknown";
}

// Renames `name` in `folder` to a free "<name>.unreadable-<stamp>[-n]" name;
// the new path, or the error number.
std::expected<std::string, int> setAside(const std::vector<std::string>& folder, const std::string& name,
                                         const std::string& stamp) {
    // Renaming through one descriptor of the folder keeps the old and new names in the same
    // folder.
    auto fd = OnboardingFileIO::openFolderRefusingUserLinks(LexicalPath::joinAbsolute(folder), false);
    if (!fd) return std::unexpected(fd.error().error);
    const std::string base = name + ".unreadable-" + stamp;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string aside = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        // `RENAME_NOREPLACE` fails with EEXIST rather than overwrite an earlier set-aside file.
        // The next suffix is then tried: "<base>", "<base>-1", and so on up to "-999". Any other
        // error stops at once.
        if (::renameat2(fd->get(), name.c_str(), fd->get(), aside.c_str(), RENAME_NOREPLACE) == 0) {
            auto parts = folder;
            parts.push_back(aside);
            return LexicalPath::joinAbsolute(parts);
        }
        if (errno != EEXIST) return std::unexpected(errno);
    }
    // All 1000 names were taken.
    return std::unexpected(EEXIST);
}

}  // namespace

FileDefaults::FileDefaults(std::string path, const Clock& clock) : path_(std::move(path)) {
    // What writes killed before their rename left behind.
    OnboardingFileIO::sweepStaleTemporariesOf(path_);
    // The sweep runs first, so `load` reads the file after leftover temporaries are cleared.
    load(clock);
}

void FileDefaults::load(const Clock& clock) {
    auto outcome = QevSafeRead::regularFileOutcome(path_, kMaxFileBytes);
    // No file: start empty and keep the file ours, so the first change creates it.
    if (outcome.kind == QevSafeRead::Outcome::Kind::absent) return;
    // Every other outcome, and data that is no JSON object (an array, say), falls through to being
    // set aside.
    if (outcome.isData()) {
        auto parsed = BoundedJson::parse(outcome.bytes);
        if (parsed.is_object()) {
            for (auto& [key, v] : parsed.items()) values_[key] = std::move(v);
            return;
        }
    }

    auto parts = LexicalPath::absoluteComponents(path_);
    // The last component is the file name; the rest is the folder it is renamed in.
    const std::string name = parts.empty() ? std::string() : parts.back();
    if (!parts.empty()) parts.pop_back();
    auto aside = setAside(parts, name, utcStamp(clock.now()));
    if (aside) {
        setAsidePath_ = *aside;
        log().error("defaults file " + path_ + " could not be used (" + describe(outcome) + "); moved to " + *aside +
                    ", starting with empty defaults");
    } else {
        // With the file not ours, `persist` returns at once, so the unreadable file stays in
        // place.
        fileIsOurs_ = false;
        log().error("defaults file " + path_ + " could not be used (" + describe(outcome) + ") nor moved aside (" +
                    PrivateWriteReason::of({OnboardingFileIO::Failure::Kind::rename, aside.error()}) +
                    "); changes stay in memory and the file is left as it is");
    }
}

std::optional<nlohmann::json> FileDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // Returns a copy, so the caller holds nothing into the map once the lock is released.
    return it->second;
}

void FileDefaults::set(const std::string& key, const nlohmann::json& value) {
    bool unchanged = false;
    {
        std::lock_guard lock(mutex_);
        // `try_emplace` inserts only for a new key; an existing key counts as unchanged when its
        // stored value equals the new one.
        const auto [at, added] = values_.try_emplace(key, value);
        unchanged = !added && at->second == value;
        if (!added && !unchanged) at->second = value;
    }
    // A value set again as it is changes nothing on disk once the file holds
    // it (the last write went through): no rewrite. Several come at every quit.
    if (unchanged) {
        std::lock_guard writeLock(writeMutex_);
        // After a failed write the reason is set, so even an unchanged value retries the write.
        if (lastWriteReason_.empty()) return;
    }
    persist();
}

void FileDefaults::remove(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        if (values_.erase(key) == 0) return;
    }
    persist();
}

void FileDefaults::persist() {
    if (!fileIsOurs_) return;
    // Held over both the snapshot and the write, so concurrent persists write one after another,
    // each with values at least as new as the one before.
    std::lock_guard writeLock(writeMutex_);
    nlohmann::json object = nlohmann::json::object();
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, v] : values_) object[key] = v;
    }
    // nlohmann::json keeps object members sorted by key, at every depth.
    std::string text = object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    auto written = OnboardingFileIO::writePrivately(text, path_);
    if (written) {
        lastWriteReason_.clear();
        return;
    }
    const std::string reason = PrivateWriteReason::of(written.error());
    // A failure is logged only when its reason differs from the last one, so a failure that keeps
    // recurring is logged once.
    if (reason != lastWriteReason_) log().error("defaults file " + path_ + " could not be written: " + reason);
    lastWriteReason_ = reason;
}

}  // namespace qevkit
