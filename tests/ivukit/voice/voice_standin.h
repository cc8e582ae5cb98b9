#pragma once
// A stand-in voice sidecar: a bash script run as a real child in place of
// ivu-voiced. It logs every request line to requests.log next to itself and
// runs the test's own bash for hello and speak; `$line` is the request and
// `$id` its id. Also the scheduler pump the voice tests wait with.
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ivukit/voice/sidecar/ivu_sidecar_install.h"
#include "qevkit/foundation/core/scheduler.h"
#include "support/test_env.h"

namespace voicetest {

struct StandIn {
    std::string folder;
    std::string onHello = R"(echo '{"event":"hello","voices":["af_heart","bf_emma"]}')";
    std::string onSpeak = R"(echo "{\"event\":\"done\",\"id\":\"$id\"}")";
    std::string onCancel;  // nothing by default

    explicit StandIn(const std::string& name) : folder(testsupport::TestEnv::current().root + "/" + name) {}

    ivukit::IvuSidecarInstall install() const {
        const std::string script =
            "while IFS= read -r line; do\n"
            "  printf '%s\\n' \"$line\" >> \"" +
            folder +
            "/requests.log\"\n"
            "  id=''\n"
            "  [[ $line =~ \\\"id\\\":\\\"([^\\\"]*)\\\" ]] && id=${BASH_REMATCH[1]}\n"
            "  case $line in\n"
            "    *'\"op\":\"hello\"'*) " +
            onHello + " ;;\n    *'\"op\":\"speak\"'*) " + onSpeak + " ;;\n    *'\"op\":\"cancel\"'*) " +
            (onCancel.empty() ? ":" : onCancel) + " ;;\n  esac\ndone\n";
        testsupport::writeFile(folder + "/sidecar.sh", script);
        testsupport::writeFile(folder + "/requests.log", "");
        return {"/bin/bash", folder + "/sidecar.sh", folder + "/model", 600};
    }

    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        std::ifstream in(folder + "/requests.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// Runs what the child threads post until `done` holds (or 20 s of real
// time pass, which only a broken build sees).
inline bool pumpUntil(qevkit::ManualScheduler& scheduler, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        if (scheduler.runDue() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace voicetest
