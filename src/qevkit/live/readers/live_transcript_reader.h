#pragma once
#include <any>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "qevkit/foundation/files/unique_fd.h"
#include "qevkit/live/readers/transcript_file_stamp.h"

namespace qevkit {

// The one way the live monitor reads agents' session files: bounded reads of
// regular files (links followed), a memo of values derived from a file that
// holds while the file's size and modification time do not change. Nothing
// is written anywhere; failures read as nothing. Safe to share between
// threads; the lock is never held while a file is read or a value computed.
class LiveTranscriptReader {
public:
    using FileStamp = TranscriptFileStamp;

    struct Tail {
        std::string data;         // from `start` to the end seen when reading
        std::uint64_t start = 0;  // file offset of data's first byte
        std::uint64_t size = 0;   // file size when the read began
    };

    // What this reader did since it was made; tests and benchmarks check
    // that a scan over unchanged files opens and reads nothing.
    struct Counters {
        std::int64_t opens = 0;       // file opens attempted by the three reads
        std::uint64_t bytesRead = 0;  // bytes those reads returned
        std::uint64_t computes = 0;   // memo misses: derived values computed (files parsed)
    };

    // Trims the memo above `capacity` entries to the capacity/2 most recently used.
    explicit LiveTranscriptReader(std::size_t capacity = 512);
    LiveTranscriptReader(const LiveTranscriptReader&) = delete;
    LiveTranscriptReader& operator=(const LiveTranscriptReader&) = delete;

    // The process-wide reader, so the memo outlives each scan.
    static const std::shared_ptr<LiveTranscriptReader>& shared();

    // File status with links followed; nothing on any failure.
    static std::optional<FileStamp> stamp(const std::string& path);

    // The whole file (empty for an empty file), at most `maxBytes` of it.
    std::optional<std::string> readAll(const std::string& path, std::uint64_t maxBytes = UINT64_MAX);
    // The whole file when it holds at most `limit` bytes; nothing when it
    // holds more (a larger file is not read beyond one byte past the limit,
    // and not at all when its size already shows it).
    std::optional<std::string> readAllWithin(const std::string& path, std::uint64_t limit);
    // From `from` to the end, or at most `maxBytes`; nothing when no byte comes.
    std::optional<std::string> read(const std::string& path, std::uint64_t from,
                                    std::optional<std::uint64_t> maxBytes = std::nullopt);
    // The last `window` bytes; nothing for an empty or unreadable file.
    std::optional<Tail> readTail(const std::string& path, std::uint64_t window);

    // The value `compute()` derives from the file at `path`, computed again
    // only when the file's stamp changed (or the cached value is of another
    // type). A file that cannot be stat'ed is computed every time, never kept.
    template <class F>
    std::invoke_result_t<F> memoized(std::string_view kind, const std::string& path, F&& compute) {
        using T = std::invoke_result_t<F>;
        auto fresh = stamp(path);
        if (!fresh) {
            computes_.fetch_add(1, std::memory_order_relaxed);
            return compute();
        }
        if (auto hit = lookup(kind, path, *fresh, typeid(T))) return std::any_cast<T>(std::move(*hit));
        computes_.fetch_add(1, std::memory_order_relaxed);
        T value = compute();
        store(kind, path, *fresh, std::any(value));
        return value;
    }

    Counters counters() const;
    std::size_t memoCount() const;

private:
    struct MemoKey {
        std::string kind;
        std::string path;
        bool operator==(const MemoKey&) const = default;
    };
    struct MemoKeyHash {
        std::size_t operator()(const MemoKey& k) const noexcept;
    };
    struct Box {
        FileStamp stamp;
        std::any value;
        std::uint64_t lastUse = 0;
    };

    std::optional<std::any> lookup(std::string_view kind, const std::string& path, const FileStamp& fresh,
                                   const std::type_info& type);
    void store(std::string_view kind, const std::string& path, const FileStamp& fresh, std::any value);
    // Opens a regular file (links followed) and counts the attempt; an empty
    // descriptor on refusal.
    UniqueFd open(const std::string& path);
    void countRead(std::size_t bytes);

    mutable std::mutex lock_;
    std::unordered_map<MemoKey, Box, MemoKeyHash> memo_;
    std::uint64_t tick_ = 0;
    std::size_t capacity_;
    std::atomic<std::int64_t> opens_{0};
    std::atomic<std::uint64_t> bytesRead_{0};
    std::atomic<std::uint64_t> computes_{0};
};

}  // namespace qevkit
