#pragma once
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/bylaw/install/bylaw_install.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit {

class Defaults;

namespace BylawService {

inline constexpr const char* kDocumentDefaultsKey = "bylawDocument.v1";

// Where the document is kept and where its mirror is written.
struct DocumentStore {
    std::function<std::optional<nlohmann::json>()> load;
    std::function<void(const nlohmann::json&)> save;
    BylawPlaces places;
    std::shared_ptr<const Clock> clock;
    // Held by every save and commit through this store or a copy of it: one
    // writer at a time, and a commit merges over what the last one stored.
    std::shared_ptr<std::mutex> writing = std::make_shared<std::mutex>();

    // The user defaults' `bylawDocument.v1`. `defaults` must outlive it.
    static DocumentStore over(Defaults& defaults, BylawPlaces places, std::shared_ptr<const Clock> clock);
};

// The stored document, or the default one when none is stored or it does
// not decode (what is stored stays as it is).
BylawDocument loadDocument(const DocumentStore& store);
// Stamped now, stored, and the mirror written (its failure ignored).
void saveDocument(const BylawDocument& doc, const DocumentStore& store);
// The fields the editor changed since `base` laid over what is stored now,
// saved; the document as stored afterwards. Load, merge and save run under
// the store's lock, so a commit on another thread lands before or after.
BylawDocument commitEdits(const BylawDocument& edited, const BylawDocument& base, const DocumentStore& store);

// Every enabled target whose agent is present, then the document saved.
std::expected<std::vector<std::string>, InstallFailure> installAll(const BylawDocument& doc, const BylawCrew& crew,
                                                                   const DocumentStore& store);
// The targets that are neither skipped nor current, reinstalled from the
// stored document, then the document saved.
std::expected<std::vector<std::string>, InstallFailure> repairDrift(const BylawCrew& crew, const DocumentStore& store);

// The crew state of the agent files, optionally writing the crew block.
struct CrewFileReport {
    enum class Outcome { refused, carried, notYet, withoutLaw, unbalanced };
    struct Entry {
        BylawInstallTarget target = BylawInstallTarget::claudeGlobal;
        std::string path;
        Outcome outcome = Outcome::withoutLaw;
        std::string refusal;  // for `refused`: why the file was left alone
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    bool operator==(const CrewFileReport&) const = default;
};
CrewFileReport crewReport(const BylawDocument& doc, const BylawCrew& crew, bool write, const BylawPlaces& places);

}  // namespace BylawService

}  // namespace qevkit
