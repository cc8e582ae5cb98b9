#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

class LaneBusReader;

// Why a message was not sent.
struct LaneBusError {
    enum class Kind {
        unknownLane,  // not one of the lanes listed now
        laneIsLink,   // the lane's folder is a link, which is never followed
        writeFailed,  // the folder or the file could not be written
    };
    Kind kind = Kind::writeFailed;
    std::string lane;
    std::vector<std::string> validLanes;  // for unknownLane
    std::string reason;                   // for writeFailed: the plain reason
    bool operator==(const LaneBusError&) const = default;
};

// Sends this application's messages: the body, unchanged, as one file named
// "<stamp>-vantorel-<subject slug>.md" in the lane's folder. Every message
// is created exclusively: a second message with the same name in the same
// minute takes "-2", "-3"... before ".md" and never replaces the first,
// however many there are.
class LaneBusWriter {
public:
    // Nineteen digits at most: the name stays within 255 bytes.
    static constexpr long long kLastSuffix = 1'000'000'000'000'000'000LL;
    static constexpr std::size_t kSlugCharacters = 80;
    // Eighty characters of a far script are more bytes than a file name may
    // hold; the slug stops short so the whole name fits in 255 bytes.
    static constexpr std::size_t kSlugMaxBytes = 200;

    explicit LaneBusWriter(const LaneBusReader& reader) : reader_(reader) {}

    // The written file's full path.
    std::expected<std::string, LaneBusError> send(const std::string& lane, const std::string& subject,
                                                  const std::string& body, TimePoint now) const;

    // Spaces become "-"; only letters, marks and numbers of any script, "-"
    // and "_" stay; at most 80 characters (and 200 bytes). Case is kept; may be empty.
    static std::string slug(const std::string& subject);

    // The first number from `from` on that is not `taken`, where the taken
    // ones run on from `from` (a gap left by a removed message may be found
    // instead): a few dozen looks for a million messages, not a million.
    // None past kLastSuffix.
    static std::optional<long long> freeSuffix(const std::function<bool(long long n)>& taken, long long from);

private:
    const LaneBusReader& reader_;
};

}  // namespace qevkit
