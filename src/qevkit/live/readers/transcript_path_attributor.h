#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/live/readers/transcript_tail_state.h"

namespace qevkit {

class LiveTranscriptReader;

// Which of a repository's dirty paths a session's own transcript touched:
// the edit and write tool calls and the shell commands that create, move,
// delete or write files, in the transcript's recent window. Per transcript
// the attributor keeps what it parsed, so a later call reads only appended
// bytes; the reader only reads. Commands are read as text; nothing from a
// transcript is ever run. Safe to share between threads; the lock is never
// held while a file is read.
class TranscriptPathAttributor {
public:
    using TailState = TranscriptTailState;

    static constexpr std::uint64_t scanByteWindow = 524'288;

    // Trims the states above `capacity` to the capacity/2 most recently used.
    explicit TranscriptPathAttributor(std::size_t capacity = 512);
    TranscriptPathAttributor(const TranscriptPathAttributor&) = delete;
    TranscriptPathAttributor& operator=(const TranscriptPathAttributor&) = delete;

    // The recent-window paths that are among `dirtyPaths` (after turning
    // backslashes into slashes and trimming slashes), sorted ascending.
    // Never fails: anything unreadable gives an empty list.
    std::vector<std::string> attributedDirtyPaths(const std::string& transcriptPath,
                                                  const std::vector<std::string>& dirtyPaths, const std::string& cwd,
                                                  const std::string& gitRoot, std::uint64_t byteWindow,
                                                  LiveTranscriptReader& reader);

    // What was parsed of one transcript, kept for the next call.
    std::optional<TailState> state(const std::string& transcriptPath) const;
    void keep(TailState state, const std::string& transcriptPath);
    std::size_t stateCount() const;

    // A raw path as repository-relative text, resolved lexically against
    // `cwd`; nothing outside the repository (or for the root itself).
    static std::optional<std::string> normalize(std::string_view raw, const std::string& cwd,
                                                const std::string& gitRoot);

    // --- Shell command lines ------------------------------------------------

    // The raw paths a command line creates, moves, deletes or writes, in
    // order, duplicates kept.
    static std::vector<std::string> shellMutationPaths(std::string_view command);
    // Simple-command segments (split at ";", line feeds, "&&", "||").
    static std::vector<std::string> shellSegments(std::string_view command);
    // The words of one segment; ">" and ">>" are words of their own.
    static std::vector<std::string> shellTokens(std::string_view segment);

private:
    struct Parsed {
        std::vector<TailState::Line> lines;
        std::set<std::string> tailPaths;
        std::uint64_t committedEnd = 0;
        std::set<std::string> all;
    };

    std::optional<std::set<std::string>> windowPaths(const std::string& path, const std::string& cwd,
                                                     const std::string& gitRoot, std::uint64_t window,
                                                     LiveTranscriptReader& reader);
    static std::optional<TailState> appended(const TailState& state, const TranscriptFileStamp& fresh,
                                             std::uint64_t start, const std::string& path,
                                             LiveTranscriptReader& reader);
    static Parsed parse(std::string_view bytes, std::uint64_t base, const std::string& cwd, const std::string& gitRoot,
                        bool firstIsFragment);
    static std::set<std::string> linePaths(std::string_view line, const std::string& cwd, const std::string& gitRoot);
    static void collectPaths(const nlohmann::json& value, const std::string& cwd, const std::string& gitRoot,
                             std::set<std::string>& into);
    static std::string anchorBytes(std::string_view bytes, std::uint64_t base, std::uint64_t end);

    mutable std::mutex lock_;
    std::unordered_map<std::string, TailState> states_;
    std::uint64_t tick_ = 0;
    std::size_t capacity_;
};

}  // namespace qevkit
