/*
 * Writes one message file into a lane's folder. It checks the lane against the reader's current
 * list and opens or creates the root and lane folders without following links. It clears leftover
 * temporaries from killed writes, then builds the name from the stamp, this application's sender
 * name, a slug of the subject and a numeric suffix. The file is created exclusively. freeSuffix
 * finds the suffix with doubling strides and then bisection, and a create that loses a race
 * resumes the search past the number it lost.
 */
#include "qevkit/lanes/bus/lane_bus_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "qevkit/foundation/files/onboarding_exclusive_create.h"
#include "qevkit/lanes/bus/lane_bus_reader.h"
#include "qevkit/lanes/bus/lane_names.h"
#include "qevkit/lanes/bus/lane_stamp.h"

namespace qevkit {

namespace {

bool keptInSlug(UChar32 c) {
    // Hyphen and underscore are kept; otherwise only the letter, mark and number categories stay,
    // so "é" and "٣" are kept while punctuation and symbols are dropped.
    if (c == '-' || c == '_') return true;
    const auto mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// The temporary file of a message write: "." + the message's name + "." +
// a UUID. A write killed before its move leaves one under a name no later
// write takes, so nothing replaces it.
bool isLaneMessageTemporary(std::string_view entry) {
    // 36 characters of UUID text plus the dot before them; ".a.md." followed by a UUID is 42 bytes
    // and yields the name "a.md".
    constexpr std::size_t kUuidAndDot = 37;
    // Not hidden, or too short to hold a dot, a name and the UUID part: not a temporary.
    if (entry.size() <= 1 + kUuidAndDot || entry[0] != '.') return false;
    const std::string_view name = entry.substr(1, entry.size() - 1 - kUuidAndDot);
    return name.ends_with(".md") && OnboardingFileIO::isTemporaryOf(entry, name);
}

LaneBusError writeFailed(const std::string& lane, const OnboardingFileIO::Failure& failure) {
    // Keeps the lane and words the failure as its plain reason; there are no valid lanes for this
    // kind.
    return {LaneBusError::Kind::writeFailed, lane, {}, PrivateWriteReason::of(failure)};
}

std::string messageName(const std::string& stamp, const std::string& slug, long long n) {
    std::string name = stamp + "-" + std::string(LaneNames::kOwnSender) + "-" + slug;
    // Suffix 1 adds nothing: the first message has the bare name and the second gets "-2".
    if (n > 1) name += "-" + std::to_string(n);
    return name + ".md";
}

}  // namespace

std::optional<long long> LaneBusWriter::freeSuffix(const std::function<bool(long long)>& taken, long long from) {
    // Starting points below 1 are raised to 1, so from 0 probes 1 first.
    if (from < 1) from = 1;
    if (from > kLastSuffix) return std::nullopt;
    if (!taken(from)) return from;
    // Strides that double find a free number past the run of taken ones;
    // halving the last stride finds where the run ends.
    long long low = from, high = from;
    // With 1 to 5 taken and from 1, strides probe 2, 3 and 5 (all taken), then 9 (free); bisection
    // between 5 and 9 probes 7, then 6, and returns 6.
    for (long long stride = 1;; stride *= 2) {
        // A stride that would pass kLastSuffix ends the search with none, which also keeps from +
        // stride from overflowing.
        if (stride > kLastSuffix - from) return std::nullopt;
        high = from + stride;
        if (!taken(high)) break;
        low = high;
    }
    // Invariant: low is taken and high is free; when they are adjacent, high is the first free
    // number after low.
    while (high - low > 1) {
        const long long middle = low + (high - low) / 2;
        (taken(middle) ? low : high) = middle;
    }
    return high;
}

std::string LaneBusWriter::slug(const std::string& subject) {
    std::string out;
    std::size_t kept = 0;
    int32_t at = 0;
    const auto length = static_cast<int32_t>(subject.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(subject.data());
    // At most 80 kept characters; dropped characters do not count toward them.
    while (at < length && kept < kSlugCharacters) {
        const int32_t start = at;
        UChar32 c;
        // U8_NEXT gives a negative value for an ill-formed byte sequence, which the c >= 0 test
        // below drops.
        U8_NEXT(bytes, at, length, c);
        // Each space becomes one hyphen, so two spaces give two hyphens.
        if (c == ' ') {
            out.push_back('-');
        } else if (c >= 0 && keptInSlug(c)) {
            // Stops before a character whose bytes would pass 200, so a multibyte character is
            // never cut in half.
            if (out.size() + static_cast<std::size_t>(at - start) > kSlugMaxBytes) break;
            out.append(subject, static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
        } else {
            continue;
        }
        ++kept;
    }
    return out;
}

std::expected<std::string, LaneBusError> LaneBusWriter::send(const std::string& lane, const std::string& subject,
                                                             const std::string& body, TimePoint now) const {
    // Lanes are listed afresh on each send, and an unknown lane's error carries that list.
    const std::vector<std::string> lanes = reader_.lanes();
    if (std::find(lanes.begin(), lanes.end(), lane) == lanes.end())
        return std::unexpected(LaneBusError{LaneBusError::Kind::unknownLane, lane, lanes, {}});

    const LaneBusPlaces& places = reader_.places();
    // true here: a send may create the root.
    auto root = OnboardingFileIO::openFolder(places.root(), places.home, true);
    if (!root) return std::unexpected(writeFailed(lane, root.error()));
    // A missing lane folder is created with the private mode; an existing one is accepted.
    if (::mkdirat(root->get(), lane.c_str(), OnboardingFileIO::kPrivateFolderMode) != 0 && errno != EEXIST)
        return std::unexpected(writeFailed(lane, {OnboardingFileIO::Failure::Kind::folder, errno}));
    UniqueFd laneFd(::openat(root->get(), lane.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!laneFd) {
        // errno is saved before fstatat can change it.
        const int error = errno;
        struct stat st {};
        // A link in the lane's place is told apart from other open failures, so the user reads the
        // specific reason.
        if (::fstatat(root->get(), lane.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return std::unexpected(LaneBusError{LaneBusError::Kind::laneIsLink, lane, {}, {}});
        return std::unexpected(writeFailed(lane, {OnboardingFileIO::Failure::Kind::folder, error}));
    }
    struct stat st {};
    if (::fstat(laneFd.get(), &st) != 0)
        return std::unexpected(writeFailed(lane, {OnboardingFileIO::Failure::Kind::folder, errno}));
    // An existing lane with another mode is narrowed to the private mode; if that fails, nothing
    // is written.
    if ((st.st_mode & 07777) != OnboardingFileIO::kPrivateFolderMode &&
        ::fchmod(laneFd.get(), OnboardingFileIO::kPrivateFolderMode) != 0)
        return std::unexpected(writeFailed(lane, {OnboardingFileIO::Failure::Kind::folder, errno}));

    // Message writes killed in this lane earlier are cleared before this one.
    OnboardingFileIO::sweepStaleTemporaries(laneFd.get(), isLaneMessageTemporary);

    const std::string stamp = LaneStamp::format(now);
    const std::string slugText = slug(subject);
    // True only when something, a link included, already has the name for suffix n.
    auto taken = [&](long long n) {
        struct stat entry {};
        // Any answer but "nothing there" leaves the name to the create, which says why.
        return ::fstatat(laneFd.get(), messageName(stamp, slugText, n).c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
    };
    // Ends on a successful create, on a failure other than EEXIST, or when no suffix is left.
    for (long long from = 1;;) {
        const auto n = freeSuffix(taken, from);
        if (!n) return std::unexpected(writeFailed(lane, {OnboardingFileIO::Failure::Kind::rename, EEXIST}));
        const std::string name = messageName(stamp, slugText, *n);
        auto created = OnboardingFileIO::createExclusively(body, name, laneFd.get());
        // The path is built from the root text, not resolved on disk.
        if (created) return places.root() + "/" + lane + "/" + name;
        // A rename-kind EEXIST means the name appeared after the probe; any other failure stops
        // the send.
        if (created.error().kind != OnboardingFileIO::Failure::Kind::rename || created.error().error != EEXIST)
            return std::unexpected(writeFailed(lane, created.error()));
        from = *n + 1;  // another sender took it meanwhile
    }
}

}  // namespace qevkit
