#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/history/bridge/kestrune_error.h"
#include "qevkit/history/records/journey_records.h"
#include "qevkit/history/records/kestrune_exchange.h"
#include "qevkit/history/records/runtime_status.h"

namespace qevkit::history {

// The one way the application talks to the session-history tool: node runs
// the query script once per request with a verb and its flags, through the
// process runner and its allow-list, and the answer is read into records.
// Holds the two paths and the runner; keeps nothing between calls and
// writes nothing. Every call blocks until its child has ended: call it off
// the GUI thread. Safe on any thread.
class KestruneBridge {
public:
    static constexpr double kFixedTimeout = 10;  // stats and projects

    // Rows of a plain answer and the note that came with them.
    struct PlainAnswer {
        std::vector<KestruneExchange> rows;
        std::optional<std::string> note;
        bool operator==(const PlainAnswer&) const = default;
    };

    KestruneBridge(std::string nodePath, std::string scriptPath, const ProcessRunning& runner);

    const std::string& nodePath() const { return node_; }
    const std::string& scriptPath() const { return script_; }

    KestruneResult<KestruneVersionResponse> version(double timeout) const;
    KestruneResult<KestruneStats> stats() const;
    KestruneResult<std::vector<KestruneProject>> projects() const;
    // Never fails: a failed run is a note.
    PlainAnswer search(const std::string& query, const std::optional<std::string>& project, double timeout) const;
    // Newest first.
    KestruneResult<std::vector<KestruneJourneyEntry>> journey(const std::optional<std::string>& project,
                                                              const std::optional<std::string>& day,
                                                              double timeout) const;
    KestruneResult<std::vector<KestruneInputRecord>> inputs(const std::optional<std::string>& project,
                                                            std::int64_t limit, double timeout) const;
    // A project of blanks fails at once and starts no process.
    KestruneResult<KestruneResume> resume(const std::string& project, std::int64_t days, double timeout) const;
    // node --no-warnings <script> <arguments...>.
    ProcessResult run(const std::vector<std::string>& arguments, double timeout) const;

    // The verb arguments of each request, as run() receives them.
    static std::vector<std::string> searchArguments(const std::string& query,
                                                    const std::optional<std::string>& project);
    static std::vector<std::string> journeyArguments(const std::optional<std::string>& project,
                                                     const std::optional<std::string>& day);
    static std::vector<std::string> inputsArguments(const std::optional<std::string>& project, std::int64_t limit);

    // The standard output of a clean run of a JSON verb, or why there is none.
    static KestruneResult<std::string> decodable(const ProcessResult& result, std::string_view verb);
    // The rows and note of a plain answer (search, project).
    static PlainAnswer parsePlain(const ProcessResult& result);
    static std::vector<KestruneExchange> parseRows(std::string_view text);

private:
    std::string node_;
    std::string script_;
    const ProcessRunning& runner_;
};

}  // namespace qevkit::history
