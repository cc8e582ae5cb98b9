#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "appupdate/updater/install/gate_refusal.h"

namespace appupdate {

// Why an update could not be staged or installed here. Its JSON form is kept
// in the failed-install record, so it stays stable.
struct InstallRefusal {
    enum class Kind {
        unsignedRunningBuild,
        notWritable,        // text: the install's folder
        notInApplications,  // text: the install's folder
        noAppInImage,
        imageUnreadable,  // text: why
        gate,             // gate
        versionMismatch,  // expected, found
        notAnUpgrade,
        needsNewerSystem,  // text: the minimum version
        swapFailed,        // text: why
        rolledBack,        // text: why
    };
    Kind kind;
    std::string text;
    std::string found;
    GateRefusal gateRefusal = GateRefusal::unsignedCopy();
    bool operator==(const InstallRefusal&) const = default;

    static InstallRefusal of(Kind k, std::string text = {}) {
        return {k, std::move(text), {}, GateRefusal::unsignedCopy()};
    }
    static InstallRefusal gate(GateRefusal r) { return {Kind::gate, {}, {}, r}; }
    static InstallRefusal versionMismatch(std::string expected, std::string found) {
        return {Kind::versionMismatch, std::move(expected), std::move(found), GateRefusal::unsignedCopy()};
    }

    nlohmann::json toJson() const;
    static std::optional<InstallRefusal> fromJson(const nlohmann::json& value);
};

// A copy unpacked beside the install and verified, waiting to be swapped in.
struct StagedUpdate {
    std::string appPath;
    std::string version;
    std::string build;
    bool operator==(const StagedUpdate&) const = default;
};

}  // namespace appupdate
