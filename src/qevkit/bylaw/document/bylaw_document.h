#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/bylaw/document/bylaw_install_target.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// One layer pulled from the team cloud (or drafted from a blueprint).
struct BylawLayerSnapshot {
    std::string version;
    std::string title;
    std::string bodyMarkdown;
    bool enforced = false;
    std::string source;
    TimePoint updatedAt{};
    bool operator==(const BylawLayerSnapshot&) const = default;
};

// The bylaw of this computer: the device layer (the document's own
// version, title, body and flag), the pulled enterprise and group layers,
// where it is installed and whether the crew block rides along.
struct BylawDocument {
    std::string version;
    std::string title;
    std::string bodyMarkdown;
    TimePoint updatedAt{};
    bool enforced = true;
    std::vector<BylawInstallTarget> enabledTargets;
    std::optional<BylawLayerSnapshot> enterprise;
    std::optional<BylawLayerSnapshot> group;
    bool includeCrew = false;
    bool operator==(const BylawDocument&) const = default;

    // The document the application ships with, made at `now`.
    static BylawDocument defaultDocument(TimePoint now);
    bool isEnabled(BylawInstallTarget target) const;
};

// The stored form, keyed as the user defaults hold it under
// `bylawDocument.v1`: `updatedAt` in seconds since 2001-01-01 UTC.
namespace BylawDocumentJson {
nlohmann::json encode(const BylawDocument& doc);
// None for anything that is not a whole document: a missing or mistyped
// required key, a target name that is none of the five.
std::optional<BylawDocument> decode(const nlohmann::json& value);
double referenceSeconds(TimePoint time);
TimePoint fromReferenceSeconds(double seconds);
}  // namespace BylawDocumentJson

// The law text shipped with the application: the default device body.
const std::string& embeddedBylawMarkdown();

// A ready-made law text the device-layer editor offers.
struct BylawBlueprint {
    std::string id;
    std::string title;
    std::string blurb;
    std::string suggestedScope;  // "device", "enterprise" or "group"
    std::string body;
    bool operator==(const BylawBlueprint&) const = default;
};
const std::vector<BylawBlueprint>& bylawBlueprints();

}  // namespace qevkit
