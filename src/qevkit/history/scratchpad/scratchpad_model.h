#pragma once
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::history {

// The scratchpad's one setting: copy it to the clipboard on its own when
// the session-history surface opens and after every save.
struct KestruneScratchpadConfig {
    static constexpr const char* kDefaultsKey = "kestruneScratchpad.config.v1";
    std::int64_t version = 1;
    bool autoCopyEnabled = false;
    bool operator==(const KestruneScratchpadConfig&) const = default;

    // {"auto_copy_enabled":true,"version":1}: sorted keys, no blanks.
    std::string json() const;
    // Version 1 only; "auto_copy_enabled" may be absent (off). Anything
    // else: none.
    static std::optional<KestruneScratchpadConfig> fromJson(std::string_view text);
};

// The scratchpad's stored content.
struct KestruneScratchpadPayload {
    std::int64_t version = 1;
    std::string text;  // always normalised
    TimePoint updatedAt;
    bool operator==(const KestruneScratchpadPayload&) const = default;

    static constexpr std::size_t kCharacterCap = 4000;
    static constexpr std::size_t kByteCap = 16384;
    // Composed (NFC), line ends made line feeds, characters with a control
    // other than tab and line feed dropped, cut at 4000 characters or 16 KiB
    // (whichever comes first), white space trimmed at both ends.
    static std::string normalize(std::string_view text);
};

}  // namespace qevkit::history
