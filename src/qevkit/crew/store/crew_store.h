#pragma once
#include <cerrno>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/crew/model/crew.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit::crew {

// The crew file, crew.json ("vl.crew/1"): the one way to read or write it.
// Reads refuse links and stop at 256 KiB; a crew is written only after it is
// checked and only over a readable or absent file; an unreadable file moves
// aside under a stamped name on request, and nothing here deletes a file.
// The store keeps no state: every call looks at the disk again.
class CrewStore {
public:
    static constexpr std::string_view kSchema = "vl.crew/1";
    static constexpr std::size_t kMaxSeatName = 80;
    static constexpr std::size_t kMaxBytes = 262'144;
    // The code of a file changed under a set-aside: "resource temporarily
    // unavailable".
    static constexpr int kChangedUnderneath = EAGAIN;

    enum class Writer { oracle, owner };

    struct Unreadable {
        enum class Kind {
            cannotRead,
            seatRefused,
            seatTampered,
            seatOutsideCatalogue,
            notARegularFile,
            tooLarge,
            notACrew
        };
        Kind kind = Kind::notACrew;
        int code = 0;        // cannotRead: the error number
        int position = 0;    // seatRefused: the seat's index from 0
        std::string seatId;  // seatTampered, seatOutsideCatalogue
        bool operator==(const Unreadable&) const = default;
        static Unreadable of(Kind k) { return {k, 0, 0, {}}; }
    };

    struct Reading {
        enum class Kind { absent, read, unreadable };
        Kind kind = Kind::absent;
        Crew crew;
        std::vector<std::string> ignored;
        Unreadable reason;
        bool operator==(const Reading&) const = default;
    };

    struct WriteError {
        enum class Kind { refusedUnreadable, invalid, io };
        Kind kind;
        Unreadable reason;    // refusedUnreadable, invalid
        std::string message;  // io
        bool operator==(const WriteError&) const = default;
    };

    struct SetAsideRefusal {
        enum class Kind { failed, absent, readable, link, notAFile, targetExists };
        Kind kind;
        int code = 0;  // failed
        bool operator==(const SetAsideRefusal&) const = default;
    };

    explicit CrewStore(std::string path) : path_(std::move(path)) {}
    // <support folder>/crew/crew.json
    static std::string defaultPath(const std::string& supportFolder);
    // crew.json in the folder of another file of the crew folder (the profile).
    static CrewStore beside(const std::string& otherFile);
    const std::string& path() const { return path_; }

    Reading read() const;
    std::optional<Crew> load() const;
    static Reading parse(std::string_view bytes);
    static std::optional<Unreadable> violation(const Crew& crew);
    static bool nameIsValid(std::string_view name);

    std::expected<void, WriteError> save(const Crew& crew, Writer writer, TimePoint now) const;
    // The new location of the file, or why it stayed.
    std::expected<std::string, SetAsideRefusal> setAside(TimePoint now,
                                                         const std::function<void()>& beforeRename = {}) const;
    std::string setAsideName(TimePoint now) const;

private:
    std::string path_;
};

}  // namespace qevkit::crew
