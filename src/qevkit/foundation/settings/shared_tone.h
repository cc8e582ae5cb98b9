#pragma once
#include <cstddef>
#include <expected>
#include <string>

#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/l10n/tone.h"

namespace qevkit {

// `tone.json` in the support folder: the tone the user chose, shared by
// every program built on the kit. A missing or damaged file means the plain
// tone, silently, and is simply overwritten by the next save.
class SharedTone {
public:
    static constexpr int version = 1;
    static constexpr std::size_t maxBytes = 16'384;
    static constexpr const char* fileName = "tone.json";

    explicit SharedTone(std::string path);
    static SharedTone inSupportFolder(const std::string& supportFolder);

    const std::string& path() const { return path_; }

    // `vibe` only when the file says exactly that; `plain` otherwise.
    Tone chosen() const;
    // The failure's reason is PrivateWriteFailure::reason.
    std::expected<void, PrivateWriteFailure> save(Tone tone) const;

private:
    std::string path_;
};

}  // namespace qevkit
