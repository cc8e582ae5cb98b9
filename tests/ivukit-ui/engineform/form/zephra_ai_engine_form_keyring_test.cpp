// The engine form over its live services and a keyring that never answers,
// on a bus of the test's own: the form is drawn without waiting for the
// keyring, and the GUI thread keeps its beat while the keyring is asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ivukit-ui/engineform/form/zephra_ai_engine_form.h"
#include "ivuoutbound/providers/formservices/zephra_ai_live_form_services.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "support/keyring/silent_secret_service.h"
#include "support/qt_wait.h"
#include "support/team/private_session_bus.h"
#include "support/test_env.h"

namespace {

// The worker threads of one test, joined before it ends.
struct KeyringFormWorkers {
    std::mutex lock;
    std::vector<std::jthread> threads;
    void run(std::function<void()> job) {
        std::lock_guard hold(lock);
        threads.emplace_back(std::move(job));
    }
    void join() {
        std::vector<std::jthread> all;
        {
            std::lock_guard hold(lock);
            all.swap(threads);
        }
        all.clear();
    }
};

TEST(ZephraAIEngineFormKeyring, AKeyringThatNeverAnswersLeavesTheFormResponsive) {
    using Clock = std::chrono::steady_clock;
    const auto& env = testsupport::TestEnv::current();
    testsupport::PrivateSessionBus bus(env.root, false);
    ASSERT_TRUE(bus.ready());
    testsupport::SilentSecretService silent(bus.address());
    ASSERT_TRUE(silent.owned());
    const auto answerWithin = std::chrono::milliseconds(1500);
    auto workers = std::make_shared<KeyringFormWorkers>();
    ivuoutbound::ZephraAILiveFormInputs in{
        .vault = ivuoutbound::ZephraAIKeyVault(std::make_shared<ivuoutbound::ZephraAIKeyringBackend>(
            qevkit::KeychainPrimitives::over(std::make_shared<qevkit::SecretServiceKeychain>(answerWithin))))};
    in.work = [workers](std::function<void()> job) { workers->run(std::move(job)); };
    in.main = [](std::function<void()> job) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job), Qt::QueuedConnection);
    };
    in.config = [] { return qevkit::QevConfig{}; };
    in.fetch = [](const qevkit::HttpRequest&) -> std::expected<qevkit::HttpReply, qevkit::HttpError> {
        return std::unexpected(qevkit::HttpError{});
    };

    const auto started = Clock::now();
    auto form = std::make_unique<ivukitui::ZephraAIEngineForm>(
        ivukit::IvuFormPalette::standard(), qevkit::SharedSettings(env.root + "/shared-settings.json"),
        ivuoutbound::ZephraAILiveFormServices::make(std::move(in)), "vantorel-test");
    form->resize(900, 1200);
    form->show();
    EXPECT_LT(Clock::now() - started, answerWithin);

    QTimer beat;
    beat.setInterval(10);
    auto last = Clock::now();
    Clock::duration longest{};
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    beat.start();
    const auto stateOf = [&](const char* name) {
        auto* chip = form->findChild<QWidget*>(name);
        return chip ? chip->accessibleName().toStdString() : std::string();
    };
    EXPECT_EQ(stateOf("zephraai-connect-state-openrouter"), "checking the keyring…");
    EXPECT_TRUE(testsupport::waitUntil([&] { return stateOf("zephraai-connect-state-openrouter") == "not answering"; },
                                       std::chrono::seconds(10)));
    EXPECT_EQ(stateOf("zephraai-connect-state-groq"), "not answering");
    // Redrawing the form takes its time on a busy machine; a wait on the
    // keyring would take the whole time-out.
    EXPECT_LT(longest, answerWithin / 2);
    beat.stop();
    form.reset();
    workers->join();
    QApplication::processEvents();
}

}  // namespace
