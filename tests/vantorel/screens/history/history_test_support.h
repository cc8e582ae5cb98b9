#pragma once
#include <QApplication>
#include <QComboBox>
#include <memory>
#include <string>
#include <vector>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "support/history/kestrune_standin.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/history/history_widgets.h"

// A hub over the stand-in session-history tool with an in-memory keychain,
// and a platform that records what the screens copy, reveal and save.
namespace historytest {

inline void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct HistoryHub {
    hubtest::Hub fixture;
    std::string tool = testsupport::TestEnv::current().root + "/tool";
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    vantorel::AppState* state = nullptr;
    std::vector<std::string> copied;
    std::vector<std::string> revealed;
    std::optional<std::string> savePath;  // none: the dialog is cancelled
    int saveAsked = 0;

    explicit HistoryHub(const nlohmann::json& scenario = nlohmann::json::object()) {
        fixture.defaults.set("kestruneOverride", testsupport::kestrune::installStandin(tool, scenario));
        state = &fixture.make([this](vantorel::HubContext& c) { c.keychain = keychain; });
    }
    vantorel::HistoryPlatform platform() {
        return {[this](const std::string& text) { copied.push_back(text); },
                [this](const std::string& path) { revealed.push_back(path); },
                [this](const std::string&) {
                    ++saveAsked;
                    return savePath;
                }};
    }
};

// Picks the project as a user does, through the picker's activation.
inline void pickProject(QComboBox& picker, const std::string& name) {
    const int at = picker.findData(QString::fromStdString(name));
    picker.setCurrentIndex(at);
    emit picker.activated(at);
}

inline std::string appearanceName(qevkit::Appearance appearance) {
    return appearance == qevkit::Appearance::dark ? "dark" : "light";
}

}  // namespace historytest
