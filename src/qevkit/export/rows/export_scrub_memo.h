#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qevkit::ExportRows {

// Short texts of an export already scrubbed (and quoted as the export writes
// them), looked up by their bytes: the names, roots, seats, severities and
// verdicts that repeat across records are scrubbed once. Open addressing over a table of slots that grows with
// the texts, each slot with its text's hash, so most lookups compare one
// word before the bytes. Holds up to `capacity` texts and starts afresh
// when full. One per thread.
class ExportScrubMemo {
public:
    explicit ExportScrubMemo(std::size_t capacity);

    // The remembered scrubbed text of `text`, or nullptr.
    const std::string* find(std::string_view text) const;
    // Remembers `scrubbed` for `text` (not already remembered); the answer
    // stays valid until the memo starts afresh.
    const std::string& remember(std::string_view text, std::string scrubbed);

    static std::uint64_t hash(std::string_view text);

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t entry = 0;  // 1 + the entry's index; 0: empty
    };
    struct Entry {
        std::string text;
        std::string scrubbed;
        std::uint64_t hash = 0;
    };
    std::size_t slotOf(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (slots_.size() - 1); }
    void place(std::uint64_t hash, std::uint32_t entry);

    std::size_t capacity_;
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
};

}  // namespace qevkit::ExportRows
