#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/crew/store/company_profile.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit::crew {

// The company profile, profile.json ("vl.company-profile/1") in the crew
// folder. Read through the safe read (64 KiB, links refused); answers are
// merged over the stored profile and written privately; a file that cannot
// be used is reported and never written over.
class CompanyProfileStore {
public:
    static constexpr std::string_view kSchema = "vl.company-profile/1";
    static constexpr std::size_t kMaxBytes = 65'536;

    // Why a file is left alone: wording keys, rendered where it is shown.
    static constexpr std::string_view kNotAFile = "qev.onboard.store.notAFile";
    static constexpr std::string_view kCannotRead = "qev.onboard.store.cannotRead";
    static constexpr std::string_view kNotAProfile = "qev.onboard.store.notAProfile";

    struct Reading {
        enum class Kind { absent, read, unreadable };
        Kind kind = Kind::absent;
        CompanyProfile profile;
        std::vector<std::string> ignored;
        std::string reasonKey;  // unreadable
        bool operator==(const Reading&) const = default;
    };

    struct WriteError {
        enum class Kind { refusedUnreadable, invalid, io };
        Kind kind;
        std::string detail;  // the reason key, the field's name, or the failure
        bool operator==(const WriteError&) const = default;
    };

    explicit CompanyProfileStore(std::string path) : path_(std::move(path)) {}
    // <support folder>/crew/profile.json
    static std::string defaultPath(const std::string& supportFolder);
    const std::string& path() const { return path_; }

    Reading read() const;
    std::optional<CompanyProfile> load() const;
    std::expected<void, WriteError> merge(const CompanyProfile& answers, std::string_view writtenBy,
                                          TimePoint now) const;

    static std::optional<CompanyProfile> profile(const nlohmann::json& object);

private:
    std::string path_;
};

}  // namespace qevkit::crew
