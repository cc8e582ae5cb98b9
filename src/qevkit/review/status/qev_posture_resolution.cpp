/*
 * Works out one watch root's pipeline posture from files under its .qev folder. The checks run in
 * a fixed order. No root gives the desktop default, a DISABLED stamp gives off, and a missing
 * config gives the default. Otherwise the config's "enabled" key decides. A config that cannot be
 * read, is not an object, or has a non-boolean "enabled" gives unknown, with a message naming the
 * path.
 */
#include "qevkit/review/status/qev_posture_resolution.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::QevService {

namespace {

// Links followed: a dangling stamp link is no stamp.
bool present(const std::string& path) {
    // stat follows links, so a link to nothing fails and counts as absent.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

QevPostureResolution resolvePosture(bool desktopDefault, std::optional<std::string_view> root) {
    const QevPipelinePosture fallback = desktopDefault ? QevPipelinePosture::defaultOn : QevPipelinePosture::defaultOff;
    // An empty root string is treated the same as no root.
    if (!root || root->empty()) return {fallback, std::nullopt};
    const std::string base(*root);
    // The stamp is checked before the config, so it gives off even when the config says "enabled":
    // true.
    if (present(base + "/.qev/DISABLED")) return {QevPipelinePosture::off, std::nullopt};
    const std::string configPath = base + "/.qev/config.json";
    if (!present(configPath)) return {fallback, std::nullopt};

    // The read is capped at kRepoConfigByteCap and limited to a regular file below the root. Any
    // outcome other than data becomes unknown.
    const auto read = QevSafeRead::regularFileOutcomeBelow(configPath, base, kRepoConfigByteCap);
    if (!read.isData())
        return {QevPipelinePosture::unknown, ".qev/config.json is present but could not be read — " + configPath};
    const auto json = BoundedJson::parse(read.bytes);
    if (json.is_discarded() || !json.is_object())
        return {QevPipelinePosture::unknown, ".qev/config.json is present but is not a JSON object — " + configPath};
    const auto enabled = json.find("enabled");
    // An object without "enabled" uses the fallback: {} with desktopDefault true gives defaultOn.
    if (enabled == json.end()) return {fallback, std::nullopt};
    if (enabled->is_boolean())
        return {enabled->get<bool>() ? QevPipelinePosture::on : QevPipelinePosture::off, std::nullopt};
    return {QevPipelinePosture::unknown, ".qev/config.json has a non-boolean \"enabled\" — " + configPath};
}

}  // namespace qevkit::QevService
