#pragma once
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/bylaw/compose/bylaw_compose.h"
#include "qevkit/bylaw/crew/crew_bylaw_block.h"
#include "qevkit/bylaw/document/bylaw_document.h"

namespace qevkit {

// The crew block's inputs: the seats on duty, their words and the
// assistant's name for the heading.
struct BylawCrew {
    std::vector<CrewSeat> seats;
    CrewBylawBlock::Wording wording = CrewBylawBlock::Wording::englishFloor();
    std::string assistant = "Ivu";

    // The block to place beside the bylaw, when the document asks for one
    // and the crew gives one.
    std::optional<std::string> blockFor(const BylawDocument& doc) const;
};

// The measured state of one target.
struct BylawInstallStatus {
    BylawInstallTarget target = BylawInstallTarget::vlMirror;
    std::string path;
    bool present = false;
    bool matchesHash = false;
    bool skipped = false;
    std::string note;  // plain English, not looked up
    bool operator==(const BylawInstallStatus&) const = default;
};

namespace BylawService {

// Why one target of a run was left unwritten.
struct FailedTarget {
    BylawInstallTarget target = BylawInstallTarget::vlMirror;
    std::string path;
    std::string reason;
    bool operator==(const FailedTarget&) const = default;
};

// Some targets of an install-all or repair failed; the others were written.
struct InstallFailure {
    std::vector<std::string> written;
    std::vector<FailedTarget> failed;
    // "<path> — <reason>" per failure, joined by "; ".
    std::string description() const;
    bool operator==(const InstallFailure&) const = default;
};

// The bylaw written into one target (the agent's folder created when
// missing); the path, or why nothing was written.
std::expected<std::string, std::string> install(const BylawDocument& doc, BylawInstallTarget target,
                                                const BylawPlaces& places, const BylawCrew& crew);

// Whether a target's agent is on this computer (the mirror and AGENTS.md
// always are).
bool agentPresent(BylawInstallTarget target, const BylawPlaces& places);

// One status per target, in order. Without a crew the crew block is not
// compared.
std::vector<BylawInstallStatus> status(const BylawDocument& doc, const BylawPlaces& places, const BylawCrew* crew);

}  // namespace BylawService

}  // namespace qevkit
