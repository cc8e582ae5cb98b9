// The fold the hub's pool services share: asks during a pass run it once
// more after, every caller is answered by a pass that started after its ask,
// and nothing runs after shut-down.
#include "vantorel/services/workers/coalescing_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantorel::CoalescingPass;

namespace {

// Passes are started by hand-off: the test ends each one when it likes.
struct Driven {
    int started = 0;
    CoalescingPass<int> pass{[this] { ++started; }};
};

}  // namespace

TEST(CoalescingPass, AsksDuringAPassFoldIntoOneMoreAfterIt) {
    Driven d;
    std::vector<std::string> answers;
    d.pass.request([&](int outcome) { answers.push_back("first:" + std::to_string(outcome)); });
    EXPECT_EQ(d.started, 1);
    EXPECT_TRUE(d.pass.underWay());
    for (int i = 0; i < 3; ++i)
        d.pass.request(
            [&, i](int outcome) { answers.push_back("later" + std::to_string(i) + ":" + std::to_string(outcome)); });
    d.pass.request();  // an ask without a callback still folds in
    EXPECT_EQ(d.started, 1);

    d.pass.finished(1);
    // One more pass for the three asks, started before the first is answered.
    EXPECT_EQ(d.started, 2);
    EXPECT_TRUE(d.pass.underWay());
    EXPECT_EQ(answers, (std::vector<std::string>{"first:1"}));

    d.pass.finished(2);
    EXPECT_EQ(d.started, 2);
    EXPECT_FALSE(d.pass.underWay());
    EXPECT_EQ(answers, (std::vector<std::string>{"first:1", "later0:2", "later1:2", "later2:2"}));
}

TEST(CoalescingPass, APassThatEndsInsideItsStartAnswersAtOnce) {
    std::vector<int> answers;
    CoalescingPass<int>* self = nullptr;
    CoalescingPass<int> pass{[&] { self->finished(7); }};
    self = &pass;
    pass.request([&](int outcome) { answers.push_back(outcome); });
    pass.request([&](int outcome) { answers.push_back(outcome + 1); });
    EXPECT_EQ(answers, (std::vector<int>{7, 8}));
    EXPECT_FALSE(pass.underWay());
}

TEST(CoalescingPass, ARetriedPassAnswersItsOwnCallersFirstFromTheNextPass) {
    Driven d;
    std::vector<std::string> answers;
    d.pass.request([&](int outcome) { answers.push_back("own:" + std::to_string(outcome)); });
    d.pass.request([&](int outcome) { answers.push_back("later:" + std::to_string(outcome)); });
    d.pass.retry();
    EXPECT_EQ(d.started, 2);
    EXPECT_TRUE(answers.empty());
    d.pass.finished(3);
    EXPECT_EQ(d.started, 2);  // the folded ask rode on the retried pass
    EXPECT_EQ(answers, (std::vector<std::string>{"own:3", "later:3"}));
}

TEST(CoalescingPass, NothingRunsAfterShutDown) {
    Driven d;
    int answered = 0;
    d.pass.request([&](int) { ++answered; });
    d.pass.request([&](int) { ++answered; });
    d.pass.shutDown();
    d.pass.finished(1);  // the pass under way ends late
    EXPECT_EQ(d.started, 1);
    EXPECT_EQ(answered, 0);
    d.pass.request([&](int) { ++answered; });
    d.pass.retry();
    EXPECT_EQ(d.started, 1);
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(d.pass.underWay());
}
