#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "qevkit/bylaw/cloud/team_bylaw_cloud.h"
#include "qevkit/bylaw/install/bylaw_document_store.h"

namespace qevkit {

// One line of the bylaw screen's feedback strip.
struct BylawFeedback {
    enum class Kind { success, failure };
    Kind kind = Kind::success;
    std::string text;
    bool operator==(const BylawFeedback&) const = default;
};

namespace BylawCloudCopy {
// The user's words for a failed fetch; the error's own detail is never shown.
std::string pullFailure(const TeamCloudError& error);
}  // namespace BylawCloudCopy

// Pulls the enterprise and group layers of this computer's team, commits
// them into the document and acknowledges the effective bylaw it now holds.
namespace BylawCloudPull {

// The device credentials stored for an endpoint: none when this computer
// holds none, an error text when the vault cannot be read.
using CredentialsLookup =
    std::function<std::expected<std::optional<TeamDeviceCredentials>, std::string>(const std::string& endpoint)>;

struct Inputs {
    std::string endpoint;  // the configured team cloud endpoint
    BylawDocument doc;     // as edited on screen
    BylawDocument savedDoc;
    const BylawService::DocumentStore* store = nullptr;
    CredentialsLookup credentials;
    TeamCloudBylawClient* client = nullptr;
};

struct Result {
    BylawFeedback feedback;
    // The vault summary is read again after every pull that got past the
    // endpoint (enrolled or not).
    bool refreshVaultSummary = false;
    // A completed pull: the document committed, the acknowledgement's fate,
    // the doctor pane's lines; the re-pull flag is cleared.
    bool completed = false;
    std::optional<BylawDocument> committed;
    bool ackFailed = false;
    std::string lastPullTeamShort;
    std::string lastPullDetail;
};

Result run(const Inputs& inputs);

// A pulled layer as the document keeps it.
BylawLayerSnapshot layerFrom(const TeamBylawLayerDTO& dto);

}  // namespace BylawCloudPull

}  // namespace qevkit
