#include "qevkit/live/readers/live_transcript_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <variant>
#include <vector>

#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

namespace {

// Spare room left past the bytes of every read: a parser that reads in wide
// steps can then take the bytes as they are, without a padded copy.
constexpr std::size_t kSpare = 64;
// Growth step once a file turns out longer than its size said.
constexpr std::size_t kChunk = 256 * 1024;
// The most set aside up front, whatever size a file claims (a sparse file
// can claim terabytes): beyond it the buffer grows as bytes actually come.
constexpr std::uint64_t kMostReserved = 256ull << 20;

// Reads from the descriptor's current offset until the end or `limit` bytes.
// `expected` (the bytes the file's size promises) sizes the buffer once, so
// a file that does not change while read is read in one call, into memory
// that is never cleared first.
std::optional<std::string> readFrom(int fd, std::uint64_t limit, std::uint64_t expected) {
    std::string out;
    out.reserve(static_cast<std::size_t>(std::min({limit, expected, kMostReserved})) + kSpare);
    while (out.size() < limit) {
        const std::size_t have = out.size();
        if (out.capacity() - have <= kSpare) {
            // Past the promised size: the file grew, or its size says nothing.
            char probe[4096];
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof probe, limit - have));
            ssize_t n = ::read(fd, probe, want);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::nullopt;
            if (n == 0) break;
            out.reserve(std::max(out.capacity() * 2, have + kChunk) + kSpare);
            out.append(probe, static_cast<std::size_t>(n));
            continue;
        }
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(out.capacity() - have - kSpare, limit - have));
        ssize_t n = 0;
        int error = 0;
        out.resize_and_overwrite(have + want, [&](char* p, std::size_t) {
            n = ::read(fd, p + have, want);
            error = errno;
            return have + (n > 0 ? static_cast<std::size_t>(n) : 0);
        });
        if (n < 0 && error == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
    }
    return out;
}

// The file's size now; 0 when it cannot be told.
std::uint64_t sizeOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

// Drops the trimmed entries: keeps the `keep` with the largest lastUse.
template <class Map, class LastUse>
void trim(Map& table, std::size_t keep, LastUse lastUse) {
    std::vector<std::pair<std::uint64_t, typename Map::key_type>> order;
    order.reserve(table.size());
    for (const auto& [key, value] : table) order.emplace_back(lastUse(value), key);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Map kept;
    for (std::size_t i = 0; i < order.size() && i < keep; ++i)
        kept.emplace(order[i].second, std::move(table.at(order[i].second)));
    table = std::move(kept);
}

}  // namespace

std::size_t LiveTranscriptReader::MemoKeyHash::operator()(const MemoKey& k) const noexcept {
    std::size_t h = std::hash<std::string>{}(k.kind);
    return h ^ (std::hash<std::string>{}(k.path) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

LiveTranscriptReader::LiveTranscriptReader(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 2)) {}

const std::shared_ptr<LiveTranscriptReader>& LiveTranscriptReader::shared() {
    static const std::shared_ptr<LiveTranscriptReader> instance = std::make_shared<LiveTranscriptReader>(512);
    return instance;
}

std::optional<LiveTranscriptReader::FileStamp> LiveTranscriptReader::stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    FileStamp s;
    s.size = st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
    s.mtime = TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds{st.st_mtim.tv_sec} +
                                                                        std::chrono::nanoseconds{st.st_mtim.tv_nsec})};
    return s;
}

UniqueFd LiveTranscriptReader::open(const std::string& path) {
    opens_.fetch_add(1, std::memory_order_relaxed);
    auto outcome = QevSafeRead::regularFileHandle(path, true);
    if (auto* fd = std::get_if<UniqueFd>(&outcome)) return std::move(*fd);
    return UniqueFd{};
}

void LiveTranscriptReader::countRead(std::size_t bytes) { bytesRead_.fetch_add(bytes, std::memory_order_relaxed); }

std::optional<std::string> LiveTranscriptReader::readAll(const std::string& path, std::uint64_t maxBytes) {
    UniqueFd fd = open(path);
    if (!fd) return std::nullopt;
    auto data = readFrom(fd.get(), maxBytes, sizeOf(fd.get()));
    if (data) countRead(data->size());
    return data;
}

std::optional<std::string> LiveTranscriptReader::readAllWithin(const std::string& path, std::uint64_t limit) {
    UniqueFd fd = open(path);
    if (!fd) return std::nullopt;
    // A file its size shows too large is not read at all; one that grows
    // past the limit while read is caught by reading one byte more.
    std::uint64_t expected = sizeOf(fd.get());
    if (expected > limit) return std::nullopt;
    auto data = readFrom(fd.get(), limit == UINT64_MAX ? limit : limit + 1, expected);
    if (data) countRead(data->size());
    if (data && data->size() > limit) return std::nullopt;
    return data;
}

std::optional<std::string> LiveTranscriptReader::read(const std::string& path, std::uint64_t from,
                                                      std::optional<std::uint64_t> maxBytes) {
    UniqueFd fd = open(path);
    if (!fd) return std::nullopt;
    // A failed seek leaves the offset where it was; the read goes on from there.
    (void)::lseek(fd.get(), static_cast<off_t>(std::min<std::uint64_t>(from, INT64_MAX)), SEEK_SET);
    // A caller that bounds the read knows what to expect; otherwise the size says.
    std::uint64_t expected = maxBytes ? *maxBytes : 0;
    if (!maxBytes) {
        std::uint64_t size = sizeOf(fd.get());
        expected = size > from ? size - from : 0;
    }
    auto data = readFrom(fd.get(), maxBytes.value_or(UINT64_MAX), expected);
    if (!data || data->empty()) return std::nullopt;
    countRead(data->size());
    return data;
}

std::optional<LiveTranscriptReader::Tail> LiveTranscriptReader::readTail(const std::string& path,
                                                                         std::uint64_t window) {
    UniqueFd fd = open(path);
    if (!fd) return std::nullopt;
    off_t end = ::lseek(fd.get(), 0, SEEK_END);
    std::uint64_t size = end < 0 ? 0 : static_cast<std::uint64_t>(end);
    std::uint64_t start = size >= window ? size - window : 0;
    (void)::lseek(fd.get(), static_cast<off_t>(start), SEEK_SET);
    // Bytes appended while reading are left for the next scan: the read stops
    // at the size seen first, so it never runs past the window.
    auto data = readFrom(fd.get(), size - start, size - start);
    if (!data || data->empty()) return std::nullopt;
    countRead(data->size());
    return Tail{std::move(*data), start, size};
}

std::optional<std::any> LiveTranscriptReader::lookup(std::string_view kind, const std::string& path,
                                                     const FileStamp& fresh, const std::type_info& type) {
    std::lock_guard guard(lock_);
    ++tick_;
    auto it = memo_.find(MemoKey{std::string(kind), path});
    if (it == memo_.end() || !(it->second.stamp == fresh) || it->second.value.type() != type) return std::nullopt;
    it->second.lastUse = tick_;
    return it->second.value;
}

void LiveTranscriptReader::store(std::string_view kind, const std::string& path, const FileStamp& fresh,
                                 std::any value) {
    std::lock_guard guard(lock_);
    ++tick_;
    memo_[MemoKey{std::string(kind), path}] = Box{fresh, std::move(value), tick_};
    if (memo_.size() > capacity_) trim(memo_, capacity_ / 2, [](const Box& b) { return b.lastUse; });
}

LiveTranscriptReader::Counters LiveTranscriptReader::counters() const {
    return Counters{opens_.load(), bytesRead_.load(), computes_.load()};
}

std::size_t LiveTranscriptReader::memoCount() const {
    std::lock_guard guard(lock_);
    return memo_.size();
}

}  // namespace qevkit
