/*
 * Reads, checks, writes and sets aside the crew JSON file at one path. read does a size-capped
 * regular-file read and hands the bytes to parse. parse checks the top-level fields, decodes each
 * seat and then runs violation, which checks every seat against the catalogue for the crew size.
 * save runs the same violation check and re-reads the disk, so it writes only over an absent or
 * readable file. setAside renames an unreadable regular file inside a folder opened without
 * following user links, and it re-checks the file's identity just before the move. Unknown keys
 * are collected in the reading's ignored list rather than refused.
 */
#include "qevkit/crew/store/crew_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <set>

#include <nlohmann/json.hpp>

#include "qevkit/crew/model/crew_catalogue.h"
#include "qevkit/crew/store/crew_name_rules.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/no_replace_move.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::crew {
namespace {

using Unreadable = CrewStore::Unreadable;
using UKind = CrewStore::Unreadable::Kind;

// Top-level keys that parse understands; any other top-level key is reported in ignored, not
// refused.
constexpr std::string_view kCrewKnownKeys[] = {"schema", "writtenBy", "updatedAt", "size", "reroll", "seats"};
// Seat fields that are not reported as ignored; any other seat key appears as "seats[i].key".
constexpr std::string_view kCrewSeatFields[] = {
    "schemaVersion",    "seatId", "displayName",  "seatKind",           "title",          "department",
    "supervisorSeatId", "status", "competencies", "allowedTaskClasses", "integrityDigest"};

bool crewKeyIn(std::span<const std::string_view> keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A number that is neither a boolean nor a floating value.
std::optional<long long> crewInteger(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    // An unsigned value above LLONG_MAX is refused so the cast cannot wrap. Floating values such
    // as 3.0 pass neither test and give nullopt.
    if (it->is_number_unsigned()) {
        const auto v = it->get<unsigned long long>();
        if (v > static_cast<unsigned long long>(LLONG_MAX)) return std::nullopt;
        return static_cast<long long>(v);
    }
    if (it->is_number_integer()) return it->get<long long>();
    return std::nullopt;
}

bool crewStringIs(const nlohmann::json& object, const char* key, std::initializer_list<std::string_view> allowed) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    // An empty allowed list accepts any string; parse uses this for updatedAt.
    if (allowed.size() == 0) return true;
    const auto& s = it->get_ref<const std::string&>();
    return std::find(allowed.begin(), allowed.end(), s) != allowed.end();
}

CrewStore::Reading crewUnreadable(Unreadable reason) {
    CrewStore::Reading r;
    r.kind = CrewStore::Reading::Kind::unreadable;
    r.reason = std::move(reason);
    return r;
}

// Only the three refusal kinds give an Unreadable; cannotRead keeps the read's error number. data,
// absent and any other kind give nullopt.
std::optional<Unreadable> crewOutcomeRefusal(const QevSafeRead::Outcome& outcome) {
    switch (outcome.kind) {
        case QevSafeRead::Outcome::Kind::notARegularFile: return Unreadable::of(UKind::notARegularFile);
        case QevSafeRead::Outcome::Kind::tooLarge: return Unreadable::of(UKind::tooLarge);
        case QevSafeRead::Outcome::Kind::unreadable: return Unreadable{UKind::cannotRead, outcome.error, 0, {}};
        default: return std::nullopt;
    }
}

CrewStore::Reading crewReadingOf(const QevSafeRead::Outcome& outcome) {
    if (outcome.kind == QevSafeRead::Outcome::Kind::data) return CrewStore::parse(outcome.bytes);
    // A default Reading has kind absent, an empty crew and no ignored keys.
    if (outcome.kind == QevSafeRead::Outcome::Kind::absent) return {};
    return crewUnreadable(*crewOutcomeRefusal(outcome));
}

// A link a user could have made on the folder's path, from the root down;
// the walk stops at the first path it cannot examine.
bool crewLinkOnTheWay(const std::string& folder) {
    // The walk starts at 1 to skip the leading slash. For "/a/b" it examines "/a" and then "/a/b"
    // with lstat, so a link is seen rather than followed.
    const std::string standard = LexicalPath::standardize(folder);
    std::string path;
    std::size_t pos = 1;
    while (pos <= standard.size()) {
        const std::size_t next = standard.find('/', pos);
        path = standard.substr(0, next == std::string::npos ? standard.size() : next);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return false;
        // Links owned by uid 0 are not counted; only a link owned by some other user makes this
        // true.
        if (S_ISLNK(info.st_mode) && info.st_uid != 0) return true;
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    return false;
}

}  // namespace

// For example, "/s" gives "/s/crew/crew.json".
std::string CrewStore::defaultPath(const std::string& supportFolder) { return supportFolder + "/crew/crew.json"; }

CrewStore CrewStore::beside(const std::string& otherFile) {
    const auto slash = otherFile.rfind('/');
    // "/x/profile.json" gives "/x/crew.json"; a name with no slash gives "./crew.json".
    return CrewStore((slash == std::string::npos ? std::string(".") : otherFile.substr(0, slash)) + "/crew.json");
}

CrewStore::Reading CrewStore::read() const { return crewReadingOf(QevSafeRead::regularFileOutcome(path_, kMaxBytes)); }

std::optional<Crew> CrewStore::load() const {
    Reading r = read();
    // Both absent and unreadable files come back as nullopt, so callers that need the reason use
    // read instead.
    if (r.kind != Reading::Kind::read) return std::nullopt;
    return std::move(r.crew);
}

CrewStore::Reading CrewStore::parse(std::string_view bytes) {
    const auto notACrew = crewUnreadable(Unreadable::of(UKind::notACrew));
    // A parse failure is detected through is_discarded; an array or scalar root is refused like a
    // malformed one.
    const nlohmann::json root = BoundedJson::parse(bytes);
    if (root.is_discarded() || !root.is_object()) return notACrew;
    if (!crewStringIs(root, "schema", {kSchema}) || !crewStringIs(root, "writtenBy", {"oracle", "owner"}) ||
        !crewStringIs(root, "updatedAt", {}))
        return notACrew;
    const auto size = crewInteger(root, "size");
    // The size field is a seat count, which crewSizeOf turns into a CrewSize; a count it does not
    // know makes the file not a crew.
    const auto crewSize = size ? crewSizeOf(*size) : std::nullopt;
    const auto reroll = crewInteger(root, "reroll");
    // reroll must fit in a uint32, from 0 to 4294967295, before the narrowing cast below.
    if (!crewSize || !reroll || *reroll < 0 || *reroll > 4'294'967'295LL) return notACrew;
    auto seats = root.find("seats");
    if (seats == root.end() || !seats->is_array()) return notACrew;
    Reading out;
    out.kind = Reading::Kind::read;
    for (const auto& [key, value] : root.items())
        if (!crewKeyIn(kCrewKnownKeys, key)) out.ignored.push_back(key);
    out.crew.size = *crewSize;
    out.crew.reroll = static_cast<std::uint32_t>(*reroll);
    for (std::size_t i = 0; i < seats->size(); ++i) {
        const auto& item = (*seats)[i];
        // A seat that is not an object is refused the same way as one CrewSeat::decode rejects:
        // seatRefused with its index from 0.
        auto seat = item.is_object() ? CrewSeat::decode(item) : std::unexpected(CrewSeat::DecodingRefusal{});
        if (!seat) return crewUnreadable(Unreadable{UKind::seatRefused, 0, static_cast<int>(i), {}});
        for (const auto& [key, value] : item.items())
            if (!crewKeyIn(kCrewSeatFields, key)) out.ignored.push_back("seats[" + std::to_string(i) + "]." + key);
        out.crew.seats.push_back(std::move(*seat));
    }
    // Whole-crew rules run only after every seat has decoded; the first violation found becomes
    // the reason.
    if (auto reason = violation(out.crew)) return crewUnreadable(std::move(*reason));
    // Sorting is lexical, so "seats[10].x" comes before "seats[2].x".
    std::sort(out.ignored.begin(), out.ignored.end());
    return out;
}

bool CrewStore::nameIsValid(std::string_view name) {
    // Rules in order: at least one non-whitespace character, at most kMaxSeatName (80) grapheme
    // clusters, and no Cc or Cf scalar.
    if (!UnicodeText::hasNonWhitespace(name)) return false;
    if (CrewNameRules::characterCount(name) > kMaxSeatName) return false;
    return !CrewNameRules::hasControl(name);
}

std::optional<CrewStore::Unreadable> CrewStore::violation(const Crew& crew) {
    // The roles this crew size allows; each seat's role must be among them.
    const auto roles = CrewCatalogue::composition(crew.size);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < crew.seats.size(); ++i) {
        const CrewSeat& seat = crew.seats[i];
        // seatOutsideCatalogue reasons name the seat by id, while seatRefused names it by
        // position.
        const auto outside = Unreadable{UKind::seatOutsideCatalogue, 0, 0, seat.seatId};
        if (!nameIsValid(seat.displayName)) return Unreadable{UKind::seatRefused, 0, static_cast<int>(i), {}};
        // The digest is compared before any catalogue rule, so an edited seat is reported as
        // tampered even when it would also be outside the catalogue.
        if (seat.recomputedDigest() != seat.integrityDigest) return Unreadable{UKind::seatTampered, 0, 0, seat.seatId};
        const auto role = seat.role();
        if (!role || std::find(roles.begin(), roles.end(), *role) == roles.end()) return outside;
        // A second seat with an id already seen is treated as outside the catalogue.
        if (!seen.insert(seat.seatId).second) return outside;
        const auto row = CrewCatalogue::row(*role);
        // Department, supervisor and title must equal the catalogue row for the role exactly; a
        // role with no row is refused.
        if (!row || seat.department != rawValue(row->department)) return outside;
        if (seat.supervisorSeatId != row->reportsTo.seatId()) return outside;
        if (seat.title != titleKey(*role)) return outside;
        // The competencies must be exactly one entry: the seat's own id, "working", "declared" and
        // an empty last field.
        if (seat.competencies != std::vector<CrewCompetency>{CrewCompetency{seat.seatId, "working", "declared", {}}})
            return outside;
        if (seat.allowedTaskClasses != std::vector<std::string>{std::string(CrewSeat::kTaskClass)}) return outside;
    }
    return std::nullopt;
}

std::expected<void, CrewStore::WriteError> CrewStore::save(const Crew& crew, Writer writer, TimePoint now) const {
    // Validation comes first, so an invalid crew is refused without touching the disk.
    if (auto reason = violation(crew)) return std::unexpected(WriteError{WriteError::Kind::invalid, *reason, {}});
    // The file is read again so that an unreadable file is never overwritten. An absent or
    // readable file lets the write go ahead.
    const Reading onDisk = read();
    if (onDisk.kind == Reading::Kind::unreadable)
        return std::unexpected(WriteError{WriteError::Kind::refusedUnreadable, onDisk.reason, {}});
    nlohmann::json seats = nlohmann::json::array();
    for (const CrewSeat& seat : crew.seats) seats.push_back(seat.encode());
    const nlohmann::json root = {{"schema", kSchema},
                                 {"writtenBy", writer == Writer::oracle ? "oracle" : "owner"},
                                 {"updatedAt", InternetDateTime::utcSeconds(now)},
                                 {"size", seatCount(crew.size)},
                                 {"reroll", crew.reroll},
                                 {"seats", std::move(seats)}};
    std::string text;
    try {
        // dump can throw, for example on a string that is not valid UTF-8; the message becomes an
        // io error. The text ends with a newline.
        text = root.dump(2) + "\n";
    } catch (const std::exception& e) {
        return std::unexpected(WriteError{WriteError::Kind::io, {}, e.what()});
    }
    // Write failures are turned into text by PrivateWriteReason.
    if (auto written = OnboardingFileIO::writePrivately(text, path_); !written)
        return std::unexpected(WriteError{WriteError::Kind::io, {}, PrivateWriteReason::of(written.error())});
    return {};
}

std::string CrewStore::setAsideName(TimePoint now) const {
    // The stamp is UTC to the second, giving names like "crew.json.set-aside-YYYYMMDD-HHMMSSZ".
    // Two set-asides within one second therefore collide.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    const auto slash = path_.rfind('/');
    return path_.substr(slash == std::string::npos ? 0 : slash + 1) + ".set-aside-" + stamp;
}

std::expected<std::string, CrewStore::SetAsideRefusal> CrewStore::setAside(
    TimePoint now, const std::function<void()>& beforeRename) const {
    using RKind = SetAsideRefusal::Kind;
    const auto refuse = [](RKind kind, int code = 0) { return std::unexpected(SetAsideRefusal{kind, code}); };
    const auto slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path_.substr(0, slash);
    const std::string name = path_.substr(slash == std::string::npos ? 0 : slash + 1);
    // Any failure to open the folder is examined again. A user link on the path becomes a link
    // refusal, a non-folder component becomes notAFile, and anything else becomes failed with its
    // errno.
    auto opened = OnboardingFileIO::openFolderRefusingUserLinks(folder, true);
    if (!opened) {
        if (crewLinkOnTheWay(folder)) return refuse(RKind::link);
        if (opened.error().error == ENOTDIR) return refuse(RKind::notAFile);
        return refuse(RKind::failed, opened.error().error);
    }
    const int fd = opened->get();
    struct stat first {};
    // The file is examined relative to the opened folder descriptor without following a final
    // link.
    if (::fstatat(fd, name.c_str(), &first, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? refuse(RKind::absent) : refuse(RKind::failed, errno);
    if (S_ISLNK(first.st_mode)) return refuse(RKind::link);
    if (!S_ISREG(first.st_mode)) return refuse(RKind::notAFile);
    // The file is read through the same folder descriptor, so the file judged here is the one in
    // the opened folder.
    const Reading now_ = crewReadingOf(QevSafeRead::regularFileOutcomeInFolder(fd, name, kMaxBytes));
    // Only an unreadable file is moved; a readable or vanished file is refused.
    if (now_.kind == Reading::Kind::read) return refuse(RKind::readable);
    if (now_.kind == Reading::Kind::absent) return refuse(RKind::absent);
    const std::string target = setAsideName(now);
    // The hook runs between the checks and the rename. The identity check that follows catches a
    // file replaced in that window.
    if (beforeRename) beforeRename();
    struct stat again {};
    // The file must still have the same device and inode and still be regular; otherwise the
    // refusal is failed with kChangedUnderneath (EAGAIN).
    if (::fstatat(fd, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 || again.st_dev != first.st_dev ||
        again.st_ino != first.st_ino || !S_ISREG(again.st_mode))
        return refuse(RKind::failed, kChangedUnderneath);
    // The move never replaces an existing target; EEXIST becomes targetExists, as with two
    // set-asides in the same second.
    if (const int error = NoReplaceMove::move(fd, name, fd, target); error != 0)
        return error == EEXIST ? refuse(RKind::targetExists) : refuse(RKind::failed, error);
    // The result joins the folder with the stamped name, using "." when the path had no slash.
    return folder + "/" + target;
}

}  // namespace qevkit::crew
