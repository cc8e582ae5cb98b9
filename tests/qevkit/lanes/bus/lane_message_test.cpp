// Message names read into messages, and which folders are lanes.
#include <gtest/gtest.h>

#include "lane_bus_support.h"
#include "qevkit/lanes/bus/lane_message.h"
#include "qevkit/lanes/bus/lane_names.h"
#include "qevkit/lanes/bus/lane_stamp.h"

using lanetest::Mailbox;
using qevkit::LaneMessage;

// Repository lanes need the "repo-" prefix followed by one or more groups of lowercase ASCII
// letters or digits, each pair joined by a single hyphen, so an empty, doubled, leading or
// trailing group, a capital or an accented letter each fails. A name without the prefix, such as
// "web-main", is not a repository lane. isLaneName also takes the two fixed names "broadcast" and
// "unscoped" and refuses "..".
TEST(LaneNames, RepositoryLanesAreLowerCaseGroupsJoinedBySingleHyphens) {
    struct Case {
        const char* name;
        bool lane;
    } cases[] = {{"repo-app", true},   {"repo-web-2", true}, {"repo-My-App", false}, {"repo-", false},
                 {"repo-a--b", false}, {"repo-a-", false},   {"repo--a", false},     {"repo-café", false},
                 {"repoapp", false},   {"web-main", false}};
    for (const auto& c : cases) EXPECT_EQ(qevkit::LaneNames::isRepoLane(c.name), c.lane) << c.name;
    EXPECT_TRUE(qevkit::LaneNames::isLaneName("broadcast"));
    EXPECT_TRUE(qevkit::LaneNames::isLaneName("unscoped"));
    EXPECT_FALSE(qevkit::LaneNames::isLaneName(".."));
}

TEST_F(Mailbox, NamesGiveSenderAndSubjectWithKnownLanesTriedLongestFirst) {
    // "repo-app" comes before "repo-app-api" in this list, so matching in list order would take
    // the shorter lane. The expected sender "repo-app-api" shows that the parser orders the lanes
    // itself.
    const std::vector<std::string> known = {"web-main", "repo-app", "repo-app-api", "repo-web"};
    // One parse time is shared by every call. A name whose stamp names no real minute takes this
    // time as sentAt, as the last test shows.
    const auto parsedAt = clock->now();
    struct Case {
        const char* name;
        const char* sender;
        const char* subject;
    } cases[] = {
        {"20260102-0930-repo-app-hello-world.md", "repo-app", "hello world"},
        // The longer lane wins over its own prefix.
        {"20260102-0930-repo-app-api-sync.md", "repo-app-api", "sync"},
        {"20260102-0930-vantorel-fix-the-login-test.md", "vantorel", "fix the login test"},
        {"20260102-0930-agent7-status.md", "agent7", "status"},
        {"20260102-0930-agent7.md", "agent7", ""},
        {"20260102-0930-repo-app.md", "repo-app", ""},
        // Characters 9 and 14 go untested.
        {"20260102x0930yagent7-x.md", "agent7", "x"},
    };
    // A sender outside the known list, such as "vantorel", ends at the next hyphen. After the
    // sender, the remaining hyphens in the name become spaces in the subject.
    for (const auto& c : cases) {
        // The id joins the lane folder and the file name, whatever the sender turns out to be.
        auto message = LaneMessage::parse(c.name, "repo-web", root + "/repo-web/" + c.name, false, known, parsedAt);
        ASSERT_TRUE(message) << c.name;
        EXPECT_EQ(message->sender, c.sender) << c.name;
        EXPECT_EQ(message->subject, c.subject) << c.name;
        EXPECT_EQ(message->id, std::string("repo-web/") + c.name);
        EXPECT_EQ(message->lane, "repo-web");
        EXPECT_FALSE(message->isDone);
    }
    // A second parse of the first name checks that the stamp "20260102-0930" becomes 2 January
    // 2026 at 09:30.
    auto message = LaneMessage::parse(cases[0].name, "repo-web", "p", false, known, parsedAt);
    EXPECT_EQ(message->sentAt, lanetest::at("202601020930"));
}

TEST_F(Mailbox, NamesThatAreNotMessages) {
    // Each name fails one rule: a dash inside the date, an empty sender, a ".txt" or upper-case
    // ".MD" extension, a letter among the date or time digits, or no stamp at all.
    for (const char* name :
         {"2026-0102-0930-agent7-x.md", "20260102-0930-.md", "20260102-0930-a.txt", "20260102-0930-agent.MD",
          "2026010a-0930-agent7-x.md", "20260102-09x0-agent7-x.md", ".seen", "done"})
        EXPECT_FALSE(LaneMessage::parse(name, "web-main", "p", false, {}, clock->now())) << name;
}

TEST_F(Mailbox, AStampThatNamesNoMinuteIsSentWhenFirstParsed) {
    // Month 13 and hour 99 pass the digit tests.
    auto message = LaneMessage::parse("20261302-9930-agent7-x.md", "web-main", "p", false, {}, clock->now());
    ASSERT_TRUE(message);
    // With no usable stamp, sentAt falls back to the parse time that was passed in.
    EXPECT_EQ(message->sentAt, clock->now());
    // LaneStamp::parse checks the calendar as well as the digits.
    EXPECT_FALSE(qevkit::LaneStamp::parse("202602300930"));  // 30 February
    // format gives back the date and time joined by a hyphen, the layout that message names begin
    // with.
    EXPECT_EQ(qevkit::LaneStamp::format(lanetest::at("202601020930")), "20260102-0930");
}
