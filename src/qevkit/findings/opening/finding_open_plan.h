#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "qevkit/findings/opening/finding_editor.h"
#include "qevkit/findings/opening/finding_file_gate.h"

namespace qevkit {

// What opening a finding's file will do: start an editor's launcher on it,
// show it in the file manager, or nothing because the gate refused it.
struct FindingOpenPlan {
    // The editor's launcher with these arguments ("--goto", "<path>:<line>",
    // or the path alone).
    struct Launch {
        FindingEditor editor;
        std::vector<std::string> arguments;
        bool operator==(const Launch&) const = default;
    };
    // The file (its real path), shown selected in the file manager.
    struct Reveal {
        std::string path;
        bool operator==(const Reveal&) const = default;
    };
    struct Refused {
        FindingFileGate::Refusal refusal;
        bool operator==(const Refused&) const = default;
    };

    std::variant<Launch, Reveal, Refused> step;

    // Gates the file under the root, then picks the preferred editor when it
    // is among `installed`, else the first of `installed`; no editor at all
    // shows the file in the file manager.
    static FindingOpenPlan make(const std::optional<std::string>& file, std::optional<std::int64_t> line,
                                const std::string& root, const std::vector<FindingEditor>& installed,
                                std::optional<FindingEditor> preferred);

    bool opensSomething() const { return !std::holds_alternative<Refused>(step); }
    // The button label for the file and line that were given to `make`.
    std::string label(const std::optional<std::string>& file, std::optional<std::int64_t> line) const;
    // The help line; `app` names this application.
    std::string help(const std::string& app) const;

    bool operator==(const FindingOpenPlan&) const = default;
};

}  // namespace qevkit
