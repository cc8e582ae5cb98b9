#pragma once
#include <expected>
#include <string>

namespace qevkit {

// Every validation and engine failure of a bounded research run.
class AutoResearchError {
public:
    enum class Kind {
        invalidValue,
        invalidDigest,
        duplicateSourceID,
        invalidBudget,
        duplicateArtifactPath,
        artifactAlreadyExists,
        emptyInputSnapshot,
        privateWorkspaceRequired,
        invalidPrivateWorkspace,
        artifactPathEscapesWorkspace,
        artifactWriteFailed,
    };

    AutoResearchError(Kind kind, std::string payload = {}) : kind_(kind), payload_(std::move(payload)) {}
    Kind kind() const { return kind_; }
    // The field name, source ID or path the case carries; empty for the rest.
    const std::string& payload() const { return payload_; }
    // The message in the active language (the digest message is the same in
    // every language).
    std::string description() const;
    bool operator==(const AutoResearchError&) const = default;

private:
    Kind kind_;
    std::string payload_;
};

template <class T>
using AutoResearchResult = std::expected<T, AutoResearchError>;

}  // namespace qevkit
