// The end of the process on real processes: this test program started
// again, with a file write under way that lands, one that never ends (as a
// writer stuck on the disk), or none.
#include "vantorel/shell/app/process_end_deadline.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <filesystem>
#include <thread>

#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/writes_under_way.h"

namespace {

constexpr const char* kEndChildFlag = "VANTOREL_END_CHILD";
constexpr const char* kEndChildFile = "VANTOREL_END_CHILD_FILE";

TEST(ProcessEnd, Child) {
    const QByteArray mode = qgetenv(kEndChildFlag);
    if (mode.isEmpty()) GTEST_SKIP() << "the child, started by the other end tests";
    if (mode == "stuck") {
        std::thread([] {
            const qevkit::WritesUnderWay::Scope underWay;
            std::this_thread::sleep_for(std::chrono::seconds(60));
        }).detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        vantorel::endProcessOnceWritesLand(std::chrono::milliseconds(50), 7);
    }
    if (mode == "landing") {
        // Under way when the end begins; the file is written only later.
        auto underWay = std::make_shared<qevkit::WritesUnderWay::Scope>();
        std::thread([underWay]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            (void)qevkit::OnboardingFileIO::writePrivately("landed", qgetenv(kEndChildFile).toStdString());
            underWay.reset();
        }).detach();
        underWay.reset();
        vantorel::endProcessOnceWritesLand(std::chrono::seconds(30), 7);
    }
    vantorel::endProcessOnceWritesLand(std::chrono::seconds(30), 7);
}

TEST(ProcessEnd, EndsOnceTheWriteUnderWayHasLandedAtTheBudgetWhenItNeverDoesAndAtOnceWithNone) {
    if (qEnvironmentVariableIsSet(kEndChildFlag)) GTEST_SKIP() << "in the child";
    const std::string folder = testing::TempDir() + "process-end-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    struct Case {
        const char* mode;
        bool landed;
    };
    for (const Case c : {Case{"stuck", false}, Case{"landing", true}, Case{"none", false}}) {
        SCOPED_TRACE(c.mode);
        const std::string file = folder + "/" + c.mode;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kEndChildFlag, c.mode);
        env.insert(kEndChildFile, QString::fromStdString(file));
        child.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                    {"--gtest_filter=ProcessEnd.Child"});
        ASSERT_TRUE(child.waitForFinished(20'000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 7);
        // Well inside the 30 s a write that never lands would be waited for.
        EXPECT_LT(clock.elapsed(), 20'000);
        EXPECT_EQ(std::filesystem::exists(file), c.landed);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
