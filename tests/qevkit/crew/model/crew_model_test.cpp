/*
 * Tests the crew model. CrewSeat::make fills a seat from a role or from raw strings and stamps it
 * with an integrity digest: the SHA-256 hex of the seat's canonical JSON from CrewStableJSON. That
 * JSON sorts keys by UTF-16 code unit and escapes only what JSON requires. Renaming recomputes the
 * digest, and decode refuses unknown schemas, extra task classes and malformed fields. The
 * catalogue has 50 rows, and its compositions for each size nest and contain every supervisor.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/crew/model/crew.h"
#include "qevkit/crew/model/crew_catalogue.h"
#include "qevkit/crew/model/crew_stable_json.h"

namespace qevkit::crew {
namespace {

// From a role, make derives the seat id and title key, and chiefOfStaff gives supervisor id ivu.
// It also sets one declared, working competency, the single ownsFinding task class, pending status
// and schema 1.
TEST(CrewModel, ASeatMadeForTheHeadOfEngineering) {
    const CrewSeat seat =
        CrewSeat::make(CompanyRole::cto, "Ada", CrewDepartment::engineering, CrewSupervisor::chiefOfStaff());
    EXPECT_EQ(seat.seatId, "cto");
    EXPECT_EQ(seat.title, "crew.role.cto.title");
    EXPECT_EQ(seat.department, "engineering");
    EXPECT_EQ(seat.supervisorSeatId, "ivu");
    ASSERT_EQ(seat.competencies.size(), 1u);
    EXPECT_EQ(seat.competencies[0], (CrewCompetency{"cto", "working", "declared", {}}));
    EXPECT_EQ(seat.allowedTaskClasses, std::vector<std::string>{"ownsFinding"});
    EXPECT_EQ(seat.status, "pending");
    EXPECT_EQ(seat.schemaVersion, 1);
    EXPECT_TRUE(seat.digestIsValid());
    // The canonical text sorts keys, has no spaces, keeps empty arrays, fixes seatKind at
    // virtual_employee and leaves integrityDigest out.
    EXPECT_EQ(seat.stableJSON(),
              R"({"allowedTaskClasses":["ownsFinding"],"competencies":[{"competencyId":"cto","evidenceRefs":[],)"
              R"("level":"working","provenance":"declared"}],"department":"engineering","displayName":"Ada",)"
              R"("schemaVersion":1,"seatId":"cto","seatKind":"virtual_employee","status":"pending",)"
              R"("supervisorSeatId":"ivu","title":"crew.role.cto.title"})");
    EXPECT_EQ(seat.integrityDigest, CrewStableJSON::sha256Hex(seat.stableJSON()));
    EXPECT_EQ(CrewSupervisor::seat(CompanyRole::devops).seatId(), "devops");
}

// Restoring the name and digest gives back the original seat, so renamed changes no other field.
TEST(CrewModel, RenamingChangesNameAndDigestOnly) {
    const CrewSeat seat =
        CrewSeat::make(CompanyRole::cto, "Ada", CrewDepartment::engineering, CrewSupervisor::chiefOfStaff());
    const CrewSeat other = seat.renamed("Bea");
    EXPECT_EQ(other.displayName, "Bea");
    EXPECT_NE(other.integrityDigest, seat.integrityDigest);
    CrewSeat back = other;
    back.displayName = seat.displayName;
    back.integrityDigest = seat.integrityDigest;
    EXPECT_EQ(back, seat);
    EXPECT_EQ(other.renamed("Ada"), seat);

    const Crew crew{
        CrewSize::ten,
        3,
        {seat, CrewSeat::make(CompanyRole::cpo, "Mei", CrewDepartment::product, CrewSupervisor::chiefOfStaff())}};
    // Renaming a role with no seat returns the crew unchanged, and lookup finds no seat for ivu or
    // for the empty id.
    EXPECT_EQ(crew.renaming(CompanyRole::cfo, "X"), crew);
    const Crew renamed = crew.renaming(CompanyRole::cpo, "Nia");
    EXPECT_EQ(renamed.seats[0], crew.seats[0]);
    EXPECT_EQ(renamed.seats[1].displayName, "Nia");
    EXPECT_EQ(crew.seat("ivu"), nullptr);
    EXPECT_EQ(crew.seat(""), nullptr);
    EXPECT_EQ(crew.seat(CompanyRole::cpo)->displayName, "Mei");
}

// crewSizeOf accepts only the seat count of a defined size, so 20 maps but 40 and 0 do not. Raw
// role values are case-sensitive, and charter and name keys are built from the raw values.
TEST(CrewModel, SizesAndRoles) {
    EXPECT_LT(seatCount(CrewSize::ten), seatCount(CrewSize::fifty));
    EXPECT_EQ(crewSizeOf(40), std::nullopt);
    EXPECT_EQ(crewSizeOf(0), std::nullopt);
    EXPECT_EQ(crewSizeOf(20), CrewSize::twenty);
    EXPECT_EQ(fromRawValue<CompanyRole>("CTO"), std::nullopt);
    EXPECT_EQ(fromRawValue<CompanyRole>("devAdvocate"), CompanyRole::devAdvocate);
    EXPECT_EQ(charterKey(CompanyRole::a11y), "crew.role.a11y.charter");
    EXPECT_EQ(nameKey(CrewDepartment::sales), "crew.department.sales");
}

// decode checks the schema version first and refuses task classes beyond ownsFinding. A wrong
// status, seat kind or field type, or an incomplete competency, is Malformed. A changed title and
// department still decode without a new digest, so decode checks neither the catalogue nor the
// digest.
TEST(CrewModel, SeatDecodingRefusals) {
    const nlohmann::json good =
        CrewSeat::make(CompanyRole::cto, "Ada", CrewDepartment::engineering, CrewSupervisor::chiefOfStaff()).encode();
    ASSERT_TRUE(CrewSeat::decode(good).has_value());
    EXPECT_EQ(*CrewSeat::decode(good), *CrewSeat::decode(good));
    // A document holding only schemaVersion 2 is refused as an unknown schema, although every
    // other field is missing.
    EXPECT_EQ(CrewSeat::decode(nlohmann::json{{"schemaVersion", 2}}).error(),
              CrewSeat::DecodingRefusal{CrewSeat::UnknownSchema{2}});
    nlohmann::json classes = good;
    classes["allowedTaskClasses"] = {"ownsFinding", "review"};
    EXPECT_EQ(CrewSeat::decode(classes).error(),
              CrewSeat::DecodingRefusal{(CrewSeat::HoldsTaskClasses{{"ownsFinding", "review"}})});
    struct Case {
        const char* key;
        nlohmann::json value;
    };
    for (const Case& c : {Case{"status", "active"}, Case{"seatKind", "employee"}, Case{"displayName", 3},
                          Case{"competencies", nlohmann::json::array({{{"competencyId", "cto"}}})}}) {
        nlohmann::json bad = good;
        bad[c.key] = c.value;
        EXPECT_TRUE(std::holds_alternative<CrewSeat::Malformed>(CrewSeat::decode(bad).error())) << c.key;
    }
    nlohmann::json edited = good;
    edited["title"] = "crew.role.cpo.title";
    edited["department"] = "sales";
    EXPECT_TRUE(CrewSeat::decode(edited).has_value());
}

TEST(CrewStableJson, CanonicalForm) {
    using CrewStableJSON::Array;
    using CrewStableJSON::Object;
    using CrewStableJSON::Value;
    const std::vector<std::tuple<const char*, Value, std::string>> cases = {
        {"keys by code unit", Object{{"b", 1}, {"a", 2}, {"B", 3}}, R"({"B":3,"a":2,"b":1})"},
        {"tab", "a\tb", R"("a\tb")"},
        {"U+0001", std::string("\x01", 1), R"("\u0001")"},
        {"U+001F", "\x1f", R"("\u001f")"},
        {"solidus", "a/b", R"("a/b")"},
        {"e acute, quote, backslash", "\u00e9\"\\", "\"\u00e9\\\"\\\\\""},
        {"U+007F and U+2028", "\x7f\u2028", "\"\x7f\u2028\""},
        {"minus three", -3, "-3"},
        {"empty array", Array{}, "[]"},
        {"empty object", Object{}, "{}"},
        {"null", Value{}, "null"},
        {"nested", Object{{"z", Array{Object{{"y", 1}, {"x", Value{}}}}}, {"a", Array{"b", "a"}}},
         R"({"a":["b","a"],"z":[{"x":null,"y":1}]})"},
        // U+10000 is the surrogates D800 DC00 in UTF-16 and so comes before
        // U+E000, although its UTF-8 bytes come after.
        {"above U+FFFF against U+E000", Object{{"\uE000", 1}, {"\U00010000", 2}}, "{\"\U00010000\":2,\"\uE000\":1}"},
    };
    for (const auto& [name, value, expected] : cases) EXPECT_EQ(CrewStableJSON::serialize(value), expected) << name;
    // SHA-256 of the empty string, the standard test vector.
    EXPECT_EQ(CrewStableJSON::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(CrewStableJson, TheDigestOfOneSeatWorkedOutByHand) {
    // sha256sum of the canonical text above, taken outside the program.
    const CrewSeat seat =
        CrewSeat::make(CompanyRole::cto, "Ada", CrewDepartment::engineering, CrewSupervisor::chiefOfStaff());
    EXPECT_EQ(seat.integrityDigest, "bfad5e1bd2f0e7449190c981b2f9a53d5203ff9bb93767134228e1666a8cb5f1");
}

// Each of display name, title, department and the order of evidence refs changes the recomputed
// digest, so refs are hashed in their given order. The stored integrityDigest never enters it.
TEST(CrewStableJson, EveryFieldEntersTheDigest) {
    const CrewSeat seat = CrewSeat::make("cto", "Ada", "crew.role.cto.title", "engineering", "ivu",
                                         {CrewCompetency{"cto", "working", "declared", {"a", "b"}}});
    std::vector<CrewSeat> edits(5, seat);
    edits[0].displayName = "Adb";
    edits[1].title = "x";
    edits[2].department = "product";
    edits[3].competencies[0].evidenceRefs = {"b", "a"};
    edits[4].integrityDigest = "0";
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NE(edits[i].recomputedDigest(), seat.integrityDigest) << i;
    EXPECT_EQ(edits[4].recomputedDigest(), seat.integrityDigest);
}

// Each size's composition has 10, 20, 30 or 50 roles, begins with the previous size's roles, and
// contains every supervisor role it needs. Rows follow kAllCompanyRoles, and the standard bank
// holds 64 first and 64 last names.
TEST(CrewCatalogueTest, CompositionsNestAndSupervisorsFit) {
    const int expected[] = {10, 20, 30, 50};
    std::size_t i = 0;
    std::span<const CompanyRole> previous;
    for (CrewSize size : kAllCrewSizes) {
        const auto roles = CrewCatalogue::composition(size);
        EXPECT_EQ(static_cast<int>(roles.size()), expected[i++]);
        EXPECT_TRUE(std::equal(previous.begin(), previous.end(), roles.begin()));
        for (CompanyRole r : roles) {
            // A supervisor with no role yields nullopt and has nothing to find in the composition.
            const auto sup = CrewCatalogue::row(r)->reportsTo.role();
            if (sup) {
                EXPECT_NE(std::find(roles.begin(), roles.end(), *sup), roles.end()) << rawValue(r);
            }
        }
        previous = roles;
    }
    ASSERT_EQ(CrewCatalogue::rows().size(), 50u);
    for (std::size_t k = 0; k < 50; ++k) EXPECT_EQ(CrewCatalogue::rows()[k].role, kAllCompanyRoles[k]);
    EXPECT_EQ(*CrewCatalogue::row(CompanyRole::incidentCommander),
              (CrewCatalogueRow{CompanyRole::incidentCommander, CrewDepartment::engineering,
                                CrewSupervisor::seat(CompanyRole::sre)}));
    const auto& bank = CrewNameBank::standard();
    EXPECT_EQ(bank.firstNames.size(), 64u);
    EXPECT_EQ(bank.lastNames.size(), 64u);
    EXPECT_EQ(bank.firstNames.front(), "Ada");
    EXPECT_EQ(bank.lastNames.back(), "Zamora");
}

}  // namespace
}  // namespace qevkit::crew
