#include "qevkit/directives/record/autonomous_directive.h"

#include <nlohmann/json.hpp>

namespace qevkit {

nlohmann::json AutonomousDirective::frontMatter() const {
    // nlohmann::json keeps object keys in a sorted map: the order the file needs.
    nlohmann::json object = nlohmann::json::object();
    object["schema"] = schema;
    object["id"] = id;
    object["kind"] = rawValue(kind);
    object["severity"] = severity;
    object["repo_root"] = repoRoot;
    object["lane"] = lane;
    object["review_id"] = reviewId;
    object["title"] = title;
    object["raised_by"] = raisedBy;
    object["panel"] = panel;
    object["routing"] = rawValue(routing);
    if (issueFingerprint) object["issue_fingerprint"] = *issueFingerprint;
    if (commit) object["commit"] = *commit;
    if (file) object["file"] = *file;
    if (line) object["line"] = *line;
    if (target)
        object["target"] = {{"agent_id", target->agentId}, {"cwd", target->cwd}, {"session_id", target->sessionId}};
    if (orchestratorSessionId) object["orchestrator"] = {{"session_id", *orchestratorSessionId}};
    return object;
}

std::string AutonomousDirective::fileText() const {
    std::string front;
    try {
        // Ill-formed UTF-8 in a path or title becomes U+FFFD rather than
        // costing the directive its whole front matter.
        front = frontMatter().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception&) {
        front = "{}";
    }
    std::string text;
    text.reserve(front.size() + body.size() + 12);
    text += "---\n";
    text += front;
    text += "\n---\n";
    text += body;
    return text;
}

}  // namespace qevkit
