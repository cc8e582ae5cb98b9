#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qevkit/review/config/qev_config.h"

namespace qevkit::QevService {

// A watch root's standard form, as project discovery writes paths: a
// leading "~" expanded to `home`, doubled separators, "." and ".." resolved
// by text, no trailing separator. Empty text is no root.
std::string standardizedRoot(std::string_view path, const std::string& home);

// Two roots are the same root when their canonical forms (standard form
// with every symbolic link resolved) are equal. Each distinct path touches
// the file system once; the cache empties itself at kLimit entries, so a
// link changed while the application runs keeps its old form until then.
// Safe to share between threads.
class CanonicalRootCache {
public:
    static constexpr std::size_t kLimit = 4096;

    explicit CanonicalRootCache(std::string home) : home_(std::move(home)) {}

    std::string resolve(const std::string& path);
    const std::string& home() const { return home_; }
    std::size_t size() const;

private:
    std::string home_;
    mutable std::mutex lock_;
    std::unordered_map<std::string, std::string> resolved_;
};

// The canonical form without the cache.
std::string canonicalRoot(std::string_view path, const std::string& home);

// The roots a review run may use, standardised, in order, each once: the
// configured roots (or `onlyRoot` alone, when it is not blank) that exist
// and carry no .qev/DISABLED stamp.
std::vector<std::string> runnableWatchRoots(const QevConfig& config, std::optional<std::string_view> onlyRoot,
                                            const std::string& home);

// Repositories to offer as new watch roots: git roots that are not watched
// yet and already hold a .qev folder, standardised and sorted.
std::vector<std::string> suggestWatchRoots(const std::vector<std::string>& gitRoots,
                                           const std::vector<std::string>& existing, const std::string& home);

}  // namespace qevkit::QevService
