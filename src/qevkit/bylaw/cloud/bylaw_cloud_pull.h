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

// The team cloud's answer and the credentials that asked for it: a fetch
// that went through, waiting for its layers to be committed.
struct Fetched {
    TeamDeviceCredentials credentials;
    TeamBylawEffectiveResponse response;
};

struct Result {
    BylawFeedback feedback;
    // The vault summary is read again after every pull that got past the
    // endpoint (enrolled or not).
    bool refreshVaultSummary = false;
    // Set by `fetch` alone when the answer came: the layers are to be
    // committed, then acknowledged.
    std::optional<Fetched> fetched;
    // A completed pull: the document committed, the acknowledgement's fate,
    // the doctor pane's lines; the re-pull flag is cleared.
    bool completed = false;
    std::optional<BylawDocument> committed;
    bool ackFailed = false;
    std::string lastPullTeamShort;
    std::string lastPullDetail;
};

// The whole pull in place: fetch, the layers laid onto `doc` and committed
// over `savedDoc`, then acknowledged.
Result run(const Inputs& inputs);

// The pull in its three steps, so the screen commits the layers into the
// document as it stands when the answer comes, not as it stood when the
// pull began. The credentials and the fetch (keyring and network): a
// result with `fetched` set, or the outcome of a pull that stopped there.
// `doc`, `savedDoc` and `store` of the inputs are not used.
Result fetch(const Inputs& inputs);
// The pulled layers laid onto a document; a layer the answer lacks stays.
BylawDocument withLayers(BylawDocument doc, const TeamBylawEffectiveResponse& response);
// After the commit: the acknowledgement of what was committed (network),
// the doctor pane's lines and the feedback of a completed pull.
Result acknowledge(const Fetched& fetched, const BylawDocument& committed, TeamCloudBylawClient& client);

// A pulled layer as the document keeps it.
BylawLayerSnapshot layerFrom(const TeamBylawLayerDTO& dto);

}  // namespace BylawCloudPull

}  // namespace qevkit
