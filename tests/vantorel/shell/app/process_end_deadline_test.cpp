// The quit's deadline on real processes: this test program started again,
// arming the deadline, then either stuck (as a teardown waiting for work on
// the pool) or ending by itself.
#include "vantorel/shell/app/process_end_deadline.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <filesystem>
#include <thread>

namespace {

constexpr const char* kDeadlineChildFlag = "VANTOREL_DEADLINE_CHILD";

TEST(ProcessEndDeadline, Child) {
    const QByteArray mode = qgetenv(kDeadlineChildFlag);
    if (mode.isEmpty()) GTEST_SKIP() << "the child, started by the other deadline tests";
    if (mode == "stuck") {
        vantorel::endProcessAfter(std::chrono::milliseconds(50), 7);
        std::this_thread::sleep_for(std::chrono::seconds(60));
        ADD_FAILURE() << "still running past the deadline";
    } else {
        vantorel::endProcessAfter(std::chrono::seconds(30), 7);
    }
}

TEST(ProcessEndDeadline, AStuckTeardownEndsAtTheDeadlineAndAQuickOneEndsByItself) {
    if (qEnvironmentVariableIsSet(kDeadlineChildFlag)) GTEST_SKIP() << "in the child";
    struct Case {
        const char* mode;
        int code;
    };
    for (const Case c : {Case{"stuck", 7}, Case{"quick", 0}}) {
        SCOPED_TRACE(c.mode);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kDeadlineChildFlag, c.mode);
        child.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                    {"--gtest_filter=ProcessEndDeadline.Child"});
        ASSERT_TRUE(child.waitForFinished(20'000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), c.code);
        EXPECT_LT(clock.elapsed(), 20'000);
    }
}

}  // namespace
