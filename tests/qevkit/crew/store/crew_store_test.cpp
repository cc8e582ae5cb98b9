/*
 * Drives CrewStore through the whole life of its file. The tests cover saving a drafted crew and
 * reading it back, classifying bytes that are not a valid crew, the byte-size cap, links and
 * directories at the crew path, seat name rules, and moving an unreadable file aside.
 * CrewStoreFixture supplies a ten-seat drafted crew, the store at its default path, and fileOf,
 * which rebuilds the file JSON so one field at a time can be corrupted. crewSnapshot and
 * crewReason let a refusal be checked two ways: as unchanged bytes and mtime, and as an exact
 * Unreadable value.
 */
#include "qevkit/crew/store/crew_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "support/file_mode.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace qevkit::crew {
namespace {

namespace fs = std::filesystem;
using UKind = CrewStore::Unreadable::Kind;
using RKind = CrewStore::SetAsideRefusal::Kind;

struct CrewStoreFixture {
    // The crew folder that save creates under the support folder; tests check its mode and the
    // set-aside names inside it.
    std::string folder = testsupport::TestEnv::current().paths.supportFolder + "/crew";
    CrewStore store{CrewStore::defaultPath(testsupport::TestEnv::current().paths.supportFolder)};
    // A ten-seat crew drafted with reroll 0, the valid baseline that every case edits.
    Crew crew = RivuveRizare::draft({"Acme", "tools"}, CrewSize::ten, 0, CrewNameBank::standard()).crew;

    // Rebuilds what a saved file holds, with fixed writtenBy and updatedAt values, so a case can
    // change a single field.
    nlohmann::json fileOf(const Crew& c) const {
        nlohmann::json seats = nlohmann::json::array();
        for (const auto& s : c.seats) seats.push_back(s.encode());
        return {{"schema", "vl.crew/1"},     {"writtenBy", "oracle"}, {"updatedAt", "2026-12-12T15:09:40Z"},
                {"size", seatCount(c.size)}, {"reroll", c.reroll},    {"seats", seats}};
    }
    void put(const std::string& bytes) const { testsupport::writeFile(store.path(), bytes); }
};

// The bytes and modification time of a file, to show a refusal left it be.
struct CrewFileSnapshot {
    std::string bytes;
    std::int64_t mtimeNs = 0;
    bool operator==(const CrewFileSnapshot&) const = default;
};

CrewFileSnapshot crewSnapshot(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    // lstat describes a link itself rather than its target. The mtime is folded into nanoseconds,
    // so 2 s and 5 ns give 2,000,000,005.
    return {testsupport::readFile(path), std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

CrewStore::Unreadable crewReason(UKind kind, int position = 0, std::string seat = {}) {
    // The second Unreadable field is set to 0 in every expectation built here. position is the
    // seat index and seat the role name; they default to 0 and empty.
    return {kind, 0, position, std::move(seat)};
}

TEST(CrewStoreTest, NoFolderThenSaveAndRead) {
    CrewStoreFixture f;
    EXPECT_EQ(f.store.read().kind, CrewStore::Reading::Kind::absent);
    // Saving into a missing folder creates it with mode 0700, and the file with 0600.
    ASSERT_TRUE(f.store.save(f.crew, CrewStore::Writer::oracle, testsupport::kNow).has_value());
    EXPECT_EQ(testsupport::modeOf(f.folder), 0700u);
    EXPECT_EQ(testsupport::modeOf(f.store.path()), 0600u);
    const auto r = f.store.read();
    ASSERT_EQ(r.kind, CrewStore::Reading::Kind::read);
    EXPECT_EQ(r.crew, f.crew);
    EXPECT_TRUE(r.ignored.empty());
    const auto json = nlohmann::json::parse(testsupport::readFile(f.store.path()));
    // updatedAt comes from the time passed to save, and writtenBy from the Writer, not from
    // fileOf's fixed values.
    EXPECT_EQ(json["updatedAt"], "2027-01-15T08:00:00Z");
    EXPECT_EQ(json["writtenBy"], "oracle");
    Crew nine = f.crew;
    nine.seats.pop_back();
    // A nine-seat crew, made by dropping the last seat, is accepted and replaces the file.
    EXPECT_TRUE(f.store.save(nine, CrewStore::Writer::owner, testsupport::kNow).has_value());
    EXPECT_EQ(f.store.load(), nine);
}

TEST(CrewStoreTest, FilesThatAreNotACrew) {
    CrewStoreFixture f;
    const nlohmann::json good = f.fileOf(f.crew);
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        CrewStore::Unreadable reason;
    };
    // Top-level faults give notACrew with no position. -1 and 2^32 are both refused as reroll
    // values. Malformed seats carry their index. Tampered names and catalogue faults carry the
    // role name, with position 0.
    const std::vector<Case> cases = {
        {"size 40", [](auto& j) { j["size"] = 40; }, crewReason(UKind::notACrew)},
        {"size 10.5", [](auto& j) { j["size"] = 10.5; }, crewReason(UKind::notACrew)},
        {"size true", [](auto& j) { j["size"] = true; }, crewReason(UKind::notACrew)},
        {"reroll -1", [](auto& j) { j["reroll"] = -1; }, crewReason(UKind::notACrew)},
        {"reroll 2^32", [](auto& j) { j["reroll"] = 4294967296LL; }, crewReason(UKind::notACrew)},
        {"writtenBy user", [](auto& j) { j["writtenBy"] = "user"; }, crewReason(UKind::notACrew)},
        {"no updatedAt", [](auto& j) { j.erase("updatedAt"); }, crewReason(UKind::notACrew)},
        {"schema 2", [](auto& j) { j["schema"] = "vl.crew/2"; }, crewReason(UKind::notACrew)},
        {"seat schema 2", [](auto& j) { j["seats"][3]["schemaVersion"] = 2; }, crewReason(UKind::seatRefused, 3)},
        {"seat no classes", [](auto& j) { j["seats"][1]["allowedTaskClasses"] = nlohmann::json::array(); },
         crewReason(UKind::seatRefused, 1)},
        {"seat not an object", [](auto& j) { j["seats"][2] = 7; }, crewReason(UKind::seatRefused, 2)},
        {"name edited", [](auto& j) { j["seats"][0]["displayName"] = "Someone Else"; },
         crewReason(UKind::seatTampered, 0, "cto")},
        {"name emptied", [](auto& j) { j["seats"][0]["displayName"] = ""; }, crewReason(UKind::seatRefused, 0)},
        {"bizDev in ten",
         [](auto& j) {
             // The ten-seat catalogue has no bizDev seat, so putting one at index 9 is refused by
             // role.
             j["seats"][9] = CrewSeat::make(CompanyRole::bizDev, "Bo Li", CrewDepartment::sales,
                                            CrewSupervisor::seat(CompanyRole::salesHead))
                                 .encode();
         },
         crewReason(UKind::seatOutsideCatalogue, 0, "bizDev")},
        {"two cto", [](auto& j) { j["seats"][5] = j["seats"][0]; }, crewReason(UKind::seatOutsideCatalogue, 0, "cto")},
        {"wrong department",
         [](auto& j) {
             // A cto seat is only accepted in its own department; moving it to sales counts as
             // outside the catalogue.
             j["seats"][0] =
                 CrewSeat::make(CompanyRole::cto, "Al Ba", CrewDepartment::sales, CrewSupervisor::chiefOfStaff())
                     .encode();
         },
         crewReason(UKind::seatOutsideCatalogue, 0, "cto")},
    };
    for (const Case& c : cases) {
        nlohmann::json file = good;
        c.edit(file);
        // parse works on bytes alone, so these cases need no file on disk.
        const auto r = CrewStore::parse(file.dump());
        EXPECT_EQ(r.kind, CrewStore::Reading::Kind::unreadable) << c.name;
        EXPECT_EQ(r.reason, c.reason) << c.name;
    }
    EXPECT_EQ(CrewStore::parse("not json").reason, crewReason(UKind::notACrew));
    EXPECT_EQ(CrewStore::parse("[]").reason, crewReason(UKind::notACrew));

    nlohmann::json extra = good;
    extra["note"] = "x";
    extra["seats"][0]["mood"] = "calm";
    const auto r = CrewStore::parse(extra.dump());
    ASSERT_EQ(r.kind, CrewStore::Reading::Kind::read);
    // Unknown keys do not fail the parse. They are reported as paths, with seat keys written as
    // seats[index].key.
    EXPECT_EQ(r.ignored, (std::vector<std::string>{"note", "seats[0].mood"}));
}

TEST(CrewStoreTest, SizeCapAndLinks) {
    CrewStoreFixture f;
    std::string body = f.fileOf(f.crew).dump();
    // Pads the valid JSON with spaces to exactly kMaxBytes, which still reads; one more byte gives
    // tooLarge.
    body += std::string(CrewStore::kMaxBytes - body.size(), ' ');
    f.put(body);
    EXPECT_EQ(f.store.read().kind, CrewStore::Reading::Kind::read);
    f.put(body + " ");
    EXPECT_EQ(f.store.read().reason, crewReason(UKind::tooLarge));

    fs::remove(f.store.path());
    const std::string elsewhere = testsupport::TestEnv::current().root + "/valid-crew.json";
    testsupport::writeFile(elsewhere, f.fileOf(f.crew).dump());
    // The path is a symlink to a valid crew elsewhere. Reading, saving and setting aside all
    // refuse it, and the link survives.
    fs::create_symlink(elsewhere, f.store.path());
    if (::getuid() == 0) {
        ASSERT_EQ(::lchown(f.store.path().c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(f.store.read().reason, crewReason(UKind::notARegularFile));
    const auto saved = f.store.save(f.crew, CrewStore::Writer::oracle, testsupport::kNow);
    ASSERT_FALSE(saved.has_value());
    // A save refusal carries the same Unreadable reason that read gives.
    EXPECT_EQ(saved.error(),
              (CrewStore::WriteError{
                  CrewStore::WriteError::Kind::refusedUnreadable, crewReason(UKind::notARegularFile), {}}));
    EXPECT_EQ(f.store.setAside(testsupport::kNow).error().kind, RKind::link);
    EXPECT_TRUE(fs::is_symlink(f.store.path()));
}

TEST(CrewStoreTest, NamesThatMayStand) {
    std::string eighty, eightyOne;
    for (int i = 0; i < 80; ++i) eighty += "e\u0301";
    eightyOne = eighty + "e\u0301";
    struct Case {
        std::string name;
        bool valid;
    };
    // A zero-width joiner or a tab is refused, surrounding spaces are allowed, and whitespace
    // alone is refused.
    for (const Case& c : {Case{eighty, true}, Case{eightyOne, false}, Case{"Ada\u200DLee", false},
                          Case{"Ada\tLee", false}, Case{"  Ada Lee  ", true}, Case{" \n ", false}})
        EXPECT_EQ(CrewStore::nameIsValid(c.name), c.valid) << c.name;

    CrewStoreFixture f;
    // The cfo seat sits at index 3 of the drafted crew, so an 81-character name there is refused
    // at position 3 and no file is written.
    const Crew bad = f.crew.renaming(CompanyRole::cfo, std::string(81, 'a'));
    const auto saved = f.store.save(bad, CrewStore::Writer::owner, testsupport::kNow);
    EXPECT_EQ(saved.error(),
              (CrewStore::WriteError{CrewStore::WriteError::Kind::invalid, crewReason(UKind::seatRefused, 3), {}}));
    EXPECT_FALSE(fs::exists(f.store.path()));
    const Crew spaced = f.crew.renaming(CompanyRole::cfo, "  Ada Lee  ");
    ASSERT_TRUE(f.store.save(spaced, CrewStore::Writer::owner, testsupport::kNow).has_value());
    // A valid name is stored exactly as given, spaces included.
    EXPECT_EQ(f.store.load()->seat(CompanyRole::cfo)->displayName, "  Ada Lee  ");
}

TEST(CrewStoreTest, SettingAside) {
    CrewStoreFixture f;
    // With no file, setAside is refused as absent, yet the crew folder exists afterwards.
    EXPECT_EQ(f.store.setAside(testsupport::kNow).error().kind, RKind::absent);
    EXPECT_TRUE(fs::is_directory(f.folder));
    ASSERT_TRUE(f.store.save(f.crew, CrewStore::Writer::oracle, testsupport::kNow).has_value());
    const CrewFileSnapshot valid = crewSnapshot(f.store.path());
    // A file that reads fine is not moved; the snapshot shows its bytes and mtime unchanged.
    EXPECT_EQ(f.store.setAside(testsupport::kNow).error().kind, RKind::readable);
    EXPECT_EQ(crewSnapshot(f.store.path()), valid);

    f.put("garbage");
    const auto moved = f.store.setAside(testsupport::kNow);
    ASSERT_TRUE(moved.has_value());
    // The new name is crew.json plus a suffix built from the given time as year, month, day, hour,
    // minute, second and Z. Afterwards the store reads absent.
    EXPECT_EQ(*moved, f.folder + "/crew.json.set-aside-20270115-080000Z");
    EXPECT_EQ(testsupport::readFile(*moved), "garbage");
    EXPECT_EQ(f.store.read().kind, CrewStore::Reading::Kind::absent);

    // A second set-aside in the same second finds its name taken; neither
    // that refusal nor a save over the unreadable file touches it.
    f.put("more garbage");
    const CrewFileSnapshot garbage = crewSnapshot(f.store.path());
    EXPECT_EQ(f.store.setAside(testsupport::kNow).error().kind, RKind::targetExists);
    const auto saved = f.store.save(f.crew, CrewStore::Writer::oracle, testsupport::kNow);
    EXPECT_EQ(saved.error(),
              (CrewStore::WriteError{CrewStore::WriteError::Kind::refusedUnreadable, crewReason(UKind::notACrew), {}}));
    EXPECT_EQ(crewSnapshot(f.store.path()), garbage);
    EXPECT_EQ(testsupport::readFile(*moved), "garbage");

    // A file swapped for another between the look and the rename stays:
    // "resource temporarily unavailable".
    const auto later = testsupport::kNow + std::chrono::seconds(1);
    CrewFileSnapshot swappedIn;
    // The second argument runs between the check and the rename. Here it swaps in a different
    // file, so setAside fails with EAGAIN, leaves the new file in place and writes no copy under
    // that second's name.
    const auto swapped = f.store.setAside(later, [&] {
        fs::rename(f.store.path(), f.folder + "/kept-by-the-test");
        f.put("other garbage");
        swappedIn = crewSnapshot(f.store.path());
    });
    ASSERT_FALSE(swapped.has_value());
    EXPECT_EQ(swapped.error(), (CrewStore::SetAsideRefusal{RKind::failed, EAGAIN}));
    EXPECT_EQ(crewSnapshot(f.store.path()), swappedIn);
    EXPECT_FALSE(fs::exists(f.folder + "/crew.json.set-aside-20270115-080001Z"));
}

TEST(CrewStoreTest, SettingAsideWhatIsNoPlainFile) {
    CrewStoreFixture f;
    fs::create_directories(f.store.path());
    EXPECT_EQ(f.store.read().reason, crewReason(UKind::notARegularFile));
    // A directory at the crew path is refused as notAFile and remains a directory.
    EXPECT_EQ(f.store.setAside(testsupport::kNow).error().kind, RKind::notAFile);
    EXPECT_TRUE(fs::is_directory(f.store.path()));

    // A plain file where the crew folder should be.
    const std::string root = testsupport::TestEnv::current().root + "/blocked";
    testsupport::writeFile(root, "x");
    const CrewStore blocked(root + "/crew/crew.json");
    // A regular file where the crew folder's parent should be also gives notAFile, and its content
    // is left as it was.
    EXPECT_EQ(blocked.setAside(testsupport::kNow).error().kind, RKind::notAFile);
    EXPECT_EQ(testsupport::readFile(root), "x");
}

}  // namespace
}  // namespace qevkit::crew
