#pragma once
#include <optional>
#include <string>

#include "appupdate/updater/controller/update_status.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace appupdate {

// The updater's status in the user's words.
namespace UpdateCopy {

std::string headline(const UpdateStatus& status);
// `app`, `version` and `build` are the running build's.
std::string detail(const UpdateStatus& status, const std::string& app, const std::string& version,
                   const std::string& build, bool automaticInstall, qevkit::TimePoint now);
std::optional<std::string> reason(const UpdateStatus& status, const std::string& app, qevkit::TimePoint now);
std::string primaryAction(const UpdateStatus& status);
std::string updatedFrom(const std::string& version);

}  // namespace UpdateCopy

// What the update card shows and offers, made from the updater's state; the
// card's widget only draws it.
struct UpdateCardModel {
    std::string overline;
    std::string headline;
    std::string detail;
    std::optional<std::string> reason;
    std::optional<std::string> updatedFrom;
    std::string primaryTitle;
    // Not offered where it could only retry what this build cannot do.
    bool primaryShown = true;
    bool primaryEnabled = true;
    bool primaryRestarts = false;  // else it starts a check
    qevkit::ColorToken tone;
    bool automaticChecks = true;
    bool automaticInstall = true;
    std::string automaticChecksTitle, automaticChecksHelp, automaticInstallTitle, automaticInstallHelp;

    struct Inputs {
        UpdateStatus status;
        std::string appName, version, build;
        std::optional<std::string> updatedFrom;
        bool automaticChecks = true;
        bool automaticInstall = true;
        qevkit::TimePoint now;
        // The build has a usable update channel; without one a check can
        // only say so again, so nothing offers to try again.
        bool hasChannel = true;
    };
    static UpdateCardModel make(const Inputs& in);
    static qevkit::ColorToken toneOf(const UpdateStatus& status);
};

}  // namespace appupdate
