#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/crew/model/crew_roles.h"
#include "qevkit/crew/model/crew_stable_json.h"

namespace qevkit::crew {

// One competency of a seat; every seat the system makes has exactly one:
// its role, "working", "declared", no evidence.
struct CrewCompetency {
    std::string competencyId;
    std::string level = "working";        // the one level
    std::string provenance = "declared";  // the one provenance
    std::vector<std::string> evidenceRefs;
    bool operator==(const CrewCompetency&) const = default;
};

// One seat of the crew: a virtual employee holding a role, with a digest
// over its canonical JSON so that a seat edited by hand is caught.
struct CrewSeat {
    static constexpr int kCurrentSchemaVersion = 1;
    static constexpr std::string_view kChiefOfStaffSeatId = "ivu";
    static constexpr std::string_view kOracleId = "oracle";
    static constexpr std::string_view kTaskClass = "ownsFinding";
    static constexpr std::string_view kSeatKind = "virtual_employee";
    static constexpr std::string_view kStatus = "pending";

    int schemaVersion = kCurrentSchemaVersion;
    std::string seatId;
    std::string displayName;
    std::string seatKind{kSeatKind};
    std::string title;  // a wording key, "crew.role.<raw>.title"
    std::string department;
    std::string supervisorSeatId;
    std::string status{kStatus};
    std::vector<CrewCompetency> competencies;
    std::vector<std::string> allowedTaskClasses{std::string(kTaskClass)};
    std::string integrityDigest;

    bool operator==(const CrewSeat&) const = default;

    // A complete seat for a role with its digest; the name is not checked.
    static CrewSeat make(CompanyRole role, std::string displayName, CrewDepartment department,
                         const CrewSupervisor& supervisor);
    // Every seat-making path: the fixed fields set, the digest computed.
    static CrewSeat make(std::string seatId, std::string displayName, std::string title, std::string department,
                         std::string supervisorSeatId, std::vector<CrewCompetency> competencies);
    CrewSeat renamed(std::string newName) const;

    const std::string& id() const { return seatId; }
    std::optional<CompanyRole> role() const { return fromRawValue<CompanyRole>(seatId); }

    CrewStableJSON::Value digestPayload() const;
    std::string stableJSON() const { return CrewStableJSON::serialize(digestPayload()); }
    std::string recomputedDigest() const { return CrewStableJSON::sha256Hex(stableJSON()); }
    bool digestIsValid() const { return integrityDigest == recomputedDigest(); }

    // Why a seat object would not decode beyond the ordinary faults.
    struct UnknownSchema {
        long long version;
        bool operator==(const UnknownSchema&) const = default;
    };
    struct HoldsTaskClasses {
        std::vector<std::string> classes;
        bool operator==(const HoldsTaskClasses&) const = default;
    };
    // A missing key, a wrong type or a value outside the enumeration.
    struct Malformed {
        bool operator==(const Malformed&) const = default;
    };
    using DecodingRefusal = std::variant<UnknownSchema, HoldsTaskClasses, Malformed>;

    static std::expected<CrewSeat, DecodingRefusal> decode(const nlohmann::json& object);
    nlohmann::json encode() const;
};

}  // namespace qevkit::crew
