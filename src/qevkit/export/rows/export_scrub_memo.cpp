/*
 * Maps each text to its scrubbed form by open addressing with linear probing. `remember` appends
 * an entry and puts its hash, with its index plus one, into the first free slot from `slotOf`.
 * `find` walks the same probe until it meets an empty slot. The slot table doubles to stay at most
 * a quarter full, and both tables empty once `capacity` texts are held.
 */
#include "qevkit/export/rows/export_scrub_memo.h"

#include <algorithm>
#include <cstring>

namespace qevkit::ExportRows {

namespace {

// A power of two, because `slotOf` and the probes mask with the size minus one; doubling keeps it
// a power of two.
constexpr std::size_t kFirstSlots = 256;

}  // namespace

// Entries never move: their storage is taken whole at the start.
ExportScrubMemo::ExportScrubMemo(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)), slots_(kFirstSlots) {
    entries_.reserve(capacity_);
}

std::uint64_t ExportScrubMemo::hash(std::string_view text) {
    // Eight bytes at a time, each word mixed in by a multiply and a shift.
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
    }
    std::uint64_t tail = 0;
    // The last one to seven bytes, zero-padded: an 11-byte text mixes one word in the loop and its
    // last three bytes here.
    if (at < text.size()) std::memcpy(&tail, text.data() + at, text.size() - at);
    h = (h ^ tail) * 0x94D049BB133111EBULL;
    return h ^ (h >> 29);
}

const std::string* ExportScrubMemo::find(std::string_view text) const {
    const std::uint64_t h = hash(text);
    // The loop always ends, because the table is never more than a quarter full and so always has
    // an empty slot.
    for (std::size_t at = slotOf(h);; at = (at + 1) & (slots_.size() - 1)) {
        const Slot& slot = slots_[at];
        if (slot.entry == 0) return nullptr;
        if (slot.hash == h && entries_[slot.entry - 1].text == text) return &entries_[slot.entry - 1].scrubbed;
    }
}

void ExportScrubMemo::place(std::uint64_t hash, std::uint32_t entry) {
    std::size_t at = slotOf(hash);
    while (slots_[at].entry != 0) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = {hash, entry};
}

const std::string& ExportScrubMemo::remember(std::string_view text, std::string scrubbed) {
    if (entries_.size() >= capacity_) {
        // Starting afresh invalidates every string `remember` or `find` has handed out; the slot
        // table keeps the size it has grown to.
        std::fill(slots_.begin(), slots_.end(), Slot{});
        entries_.clear();
    }
    // At most a quarter of the slots in use: probes stay short.
    if ((entries_.size() + 1) * 4 > slots_.size()) {
        // With 256 slots, the 65th entry gives (64 + 1) × 4 = 260 > 256, so the table becomes 512
        // slots and every entry is placed again.
        slots_.assign(slots_.size() * 2, Slot{});
        for (std::size_t i = 0; i < entries_.size(); ++i) place(entries_[i].hash, static_cast<std::uint32_t>(i + 1));
    }
    const std::uint64_t h = hash(text);
    entries_.push_back({std::string(text), std::move(scrubbed), h});
    place(h, static_cast<std::uint32_t>(entries_.size()));
    return entries_.back().scrubbed;
}

}  // namespace qevkit::ExportRows
