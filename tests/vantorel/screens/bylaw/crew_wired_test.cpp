// The bylaw's crew block over the crew file the first-run flow writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/crew/store/crew_store.h"
#include "support/test_clock.h"
#include "support/test_env.h"
#include "vantorel/screens/bylaw/bylaw_settings_model.h"

namespace {

namespace fs = std::filesystem;

// The store is built over in-memory defaults and a manual clock, so nothing here depends on the
// machine's real settings or time.
TEST(BylawCrewWired, ACrewOnDiskIsCarriedAfterTheBylawBlock) {
    const auto& env = testsupport::TestEnv::current();
    qevkit::BylawPlaces places{env.home, env.paths.supportFolder};
    qevkit::InMemoryDefaults defaults;
    auto clock = std::make_shared<qevkit::ManualClock>();
    const auto store = qevkit::BylawService::DocumentStore::over(defaults, places, clock);
    // The instructions file is written into this folder under the test home, so the folder has to
    // exist before installAll and setIncludeCrew write to it.
    fs::create_directories(env.home + "/.claude");

    // No crew file yet: nobody on duty.
    const auto onDuty = vantorel::crewOnDutyFrom(env.paths.supportFolder);
    EXPECT_TRUE(onDuty().seats.empty());

    // Ten seats are drafted, so the read-back below must report exactly 10u; the name bank gives
    // each seat its display name.
    const auto drafted = qevkit::crew::RivuveRizare::draft({"Acme", "tools"}, qevkit::crew::CrewSize::ten, 0,
                                                           qevkit::crew::CrewNameBank::standard());
    const qevkit::crew::CrewStore crewStore(qevkit::crew::CrewStore::defaultPath(env.paths.supportFolder));
    // save reports failure with false, and every step after this needs the file on disk, so the
    // test stops here instead of failing later in a confusing way.
    ASSERT_TRUE(crewStore.save(drafted.crew, qevkit::crew::CrewStore::Writer::oracle, testsupport::kNow));
    ASSERT_EQ(onDuty().seats.size(), 10u);
    // Comparing the first seat's name checks that what is read is the crew just saved, not merely
    // a crew of the right size.
    EXPECT_EQ(onDuty().seats[0].displayName, drafted.crew.seats[0].displayName);

    qevkit::BylawDocument doc = qevkit::BylawService::loadDocument(store);
    // installAll is handed onDuty() as it reads now, so the installed document is built over the
    // ten seats just saved.
    ASSERT_TRUE(qevkit::BylawService::installAll(doc, onDuty(), store));
    vantorel::BylawSettingsModel model({store, defaults, onDuty, {}});
    model.appear();
    // Turning crew inclusion on is what writes the crew block into the instructions file; the
    // marker offsets below check that it lands after the bylaw's end marker.
    model.setIncludeCrew(true);

    const std::string claude = testsupport::readFile(env.home + "/.claude/CLAUDE.md");
    const auto bylawEnd = claude.find("<!-- END VANTOREL_BYLAW -->");
    const auto crewBegin = claude.find("<!-- BEGIN VANTOREL_CREW -->");
    ASSERT_NE(bylawEnd, std::string::npos);
    ASSERT_NE(crewBegin, std::string::npos);
    // find gives each marker's first offset, so a crew block placed before or inside the bylaw
    // block fails this comparison.
    EXPECT_LT(bylawEnd, crewBegin);
    EXPECT_NE(claude.find(drafted.crew.seats[0].displayName), std::string::npos);
    EXPECT_NE(claude.find("Head of Engineering"), std::string::npos);
    const auto line = model.crewLine();
    // crewLine is optional; it must be present once crew inclusion is on, and the stream prints
    // the whole line when the phrase is missing.
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("carry your Crew"), std::string::npos) << *line;

    // An unreadable crew file: nobody on duty, and its bytes stay.
    testsupport::writeFile(crewStore.path(), "garbage");
    EXPECT_TRUE(onDuty().seats.empty());
    // Reading an unreadable file leaves it as it is: no rewrite and no removal.
    EXPECT_EQ(testsupport::readFile(crewStore.path()), "garbage");
}

}  // namespace
