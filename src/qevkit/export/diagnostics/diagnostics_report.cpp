#include "qevkit/export/diagnostics/diagnostics_report.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "qevkit/export/rows/export_rows.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/live/agents/agent_surface_catalog.h"
#include "qevkit/live/sessions/live_session.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/status/qev_root_health.h"

namespace qevkit::DiagnosticsReport {

namespace {

const char* flag(bool value) { return value ? "true" : "false"; }

// Error texts and summaries may quote what a user pasted: secrets in them
// never reach a report meant for pasting elsewhere.
std::string freeText(std::string_view text) { return IvuRedaction::redactSecrets(text); }

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return out;
}

// "scheme://user:pass@host/..." -> "scheme://host/...".
std::string withoutUserInfo(std::string text) {
    const std::size_t scheme = text.find("://");
    if (scheme == std::string::npos) return text;
    const std::size_t hostStart = scheme + 3;
    const std::size_t hostEnd = text.find('/', hostStart);
    const std::size_t at = text.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at == std::string::npos || at < hostStart) return text;
    return text.substr(0, hostStart) + text.substr(at + 1);
}

}  // namespace

std::string scrubEndpoint(std::string_view endpoint) {
    std::string text(UnicodeText::trimmed(endpoint));
    if (const std::size_t q = text.find('?'); q != std::string::npos) text.resize(q);
    if (const std::size_t h = text.find('#'); h != std::string::npos) text.resize(h);
    if (text.find("vld_") != std::string::npos || text.find("vli_") != std::string::npos ||
        lower(text).find("bearer") != std::string::npos)
        return "redacted";
    text = withoutUserInfo(std::move(text));
    if (IvuRedaction::redactSecrets(text) != text) return "redacted";
    return text.empty() ? "-" : text;
}

std::vector<std::string> vaultLines(const TeamEnrolmentReading& reading, const std::string& activeShort) {
    switch (reading.kind) {
        case TeamEnrolmentReading::Kind::unreadable:
            return {"team_vault_enrolled=not_measured", "team_vault_read_status=" + std::to_string(reading.status),
                    "team_vault_active=not_measured"};
        case TeamEnrolmentReading::Kind::enrolled:
            if (reading.teams > 0 && !activeShort.empty())
                return {"team_vault_enrolled=" + std::to_string(reading.teams),
                        "team_vault_active=" + activeShort + "\u2026",
                        "team_vault_role=" + (reading.role.empty() ? std::string("unknown") : reading.role)};
            return {"team_vault_enrolled=" + std::to_string(reading.teams), "team_vault_active=none"};
        case TeamEnrolmentReading::Kind::notEnrolled: break;
    }
    return {"team_vault_enrolled=0", "team_vault_active=none"};
}

std::vector<std::pair<std::string, bool>> surfacePresence(const std::string& home) {
    std::vector<std::pair<std::string, bool>> out;
    for (const AgentSurfaceSpec& surface : AgentSurfaceCatalog::defaultSurfaces(home)) {
        bool present = false;
        for (const std::string& root : surface.roots) {
            struct stat info {};
            if (::lstat(root.c_str(), &info) == 0) {
                present = true;
                break;
            }
        }
        out.emplace_back(surface.label, present);
    }
    return out;
}

std::string build(const DiagnosticsFacts& f) {
    std::vector<std::string> lines;
    auto add = [&](std::string line) { lines.push_back(std::move(line)); };
    auto heading = [&](const char* title) {
        add("");
        add(std::string("## ") + title);
    };
    const QevConfig config = f.qevConfig ? *f.qevConfig : QevConfig{};

    add("Vantorel diagnostics");
    add("generated_at=" + InternetDateTime::utcSeconds(f.generatedAt));
    add("version=" + f.shortVersion.value_or("unknown") + " build=" + f.buildVersion.value_or("?"));
    add("commit=" + f.gitCommit.value_or("unknown") + " tree=" + f.gitState.value_or("unknown") +
        " built=" + f.buildDate.value_or("unknown"));

    heading("Paths");
    add("node=" + f.node.value_or("missing"));
    add("kestrune=" + f.kestrune.value_or("missing"));
    add("provider_dir=" + f.providerDir);
    add("team_endpoint=" + scrubEndpoint(f.teamEndpoint));
    for (std::string& line : vaultLines(f.enrolment, f.activeVaultTeamShort)) add(std::move(line));
    switch (f.envCheck.kind) {
        case EnvCheckState::Kind::notChecked: add("env_problem=not-checked"); break;
        case EnvCheckState::Kind::ready: add("env_problem=none"); break;
        case EnvCheckState::Kind::problem: add("env_problem=" + freeText(f.envCheck.problemText)); break;
    }

    heading("Surfaces");
    for (const auto& [label, present] : f.surfaces) add(label + "=" + (present ? "present" : "absent"));

    heading("Live");
    std::int64_t active = 0;
    std::map<std::string, std::int64_t> bySurface;
    for (const LiveSession& s : f.sessions) {
        active += s.isActive ? 1 : 0;
        ++bySurface[s.surface];
    }
    std::string surfaces;
    for (const auto& [surface, count] : bySurface)
        surfaces += (surfaces.empty() ? "" : ",") + surface + "=" + std::to_string(count);
    add("sessions=" + std::to_string(f.sessions.size()));
    add("active=" + std::to_string(active));
    add("by_surface=" + surfaces);
    add(std::string("filter_active_only=") + flag(f.filterActiveOnly));
    add("filter_project=" + (f.filterProject.empty() ? std::string("-") : f.filterProject));

    heading("QEV");
    std::int64_t ready = 0;
    for (const QevRootHealth& h : f.rootHealth) ready += h.rootExists && h.qevDirPresent && !h.disabled ? 1 : 0;
    add(std::string("enabled=") + flag(config.enabled));
    add("pipeline_posture=" + std::string(rawValue(f.qevStatus.posture)));
    add("pipeline_read_error=" + (f.qevStatus.lastError ? freeText(*f.qevStatus.lastError) : std::string("-")));
    add(std::string("tool_present=") + flag(f.qevStatus.toolPresent));
    add("watch_roots=" + std::to_string(config.watchRoots.size()));
    add("watch_roots_present=" + std::to_string(f.qevStatus.watchRootsPresent));
    add("unread=" + std::to_string(f.qevStatus.unreadCount));
    add("suggested_roots=" + std::to_string(f.suggestedRoots));
    add("doctor_roots=" + std::to_string(f.rootHealth.size()));
    add("doctor_ready=" + std::to_string(ready));
    add(std::string("desktop_notifications=") + flag(config.desktopNotifications));
    add(std::string("session_inject=") + flag(config.sessionInjectEnabled));
    add("notify_min_severity=" + config.notifyMinSeverity);
    if (const auto& d = f.surfaceDoctor) {
        add("surface=" + freeText(d->summaryLine));
        add("surface_tone=" + d->tone);
        add("notify_queue_pending=" + std::to_string(d->notifyPending));
        add(std::string("inject_hook=") + (d->injectHookPresent ? "ok" : "missing"));
        add(std::string("inject_hook_registered=") + flag(d->injectHookRegistered));
        add("inject_hook_dark_roots=" + std::to_string(d->injectHookDarkRootCount));
        add("inject_hook_double_registered_roots=" + std::to_string(d->injectHookDoubleRegisteredRootCount));
    } else {
        // The surface doctor has not measured: nothing is claimed.
        for (const char* key :
             {"surface", "surface_tone", "notify_queue_pending", "inject_hook", "inject_hook_registered",
              "inject_hook_dark_roots", "inject_hook_double_registered_roots"})
            add(std::string(key) + "=not_measured");
    }

    heading("Self-track (Vantorel repo)");
    add(std::string("ready=") + flag(f.selfTrackReady));
    add("summary=" + freeText(f.selfTrackSummary));
    if (f.selfTrack) {
        add("path=" + f.selfTrack->vantorelPath);
        for (const auto& [key, ok] : f.selfTrack->checklist) add("check_" + key + "=" + (ok ? "ok" : "missing"));
    } else {
        add("checklist=not_measured");
    }
    std::string roots;
    for (const std::string& root : config.watchRoots) roots += (roots.empty() ? "" : ",") + root;
    add("watch_roots_list=" + roots);

    heading("Continuity");
    add(std::string("auto_handoff=") + flag(f.autoHandoff));
    add("last_handoff=" + (f.lastHandoffAt ? InternetDateTime::utcSeconds(*f.lastHandoffAt) : std::string("never")));
    add("last_handoff_error=" + (f.lastHandoffError ? freeText(*f.lastHandoffError) : std::string("none")));
    add(std::string("crash_banner=") + flag(f.crashBanner));

    heading("Sidebar");
    add("selection=" + f.sidebarSelection.value_or("nil"));
    add("menubar_tab=" + f.menubarTab);

    heading("Safety");
    add("secrets=never_included");
    add("bearer=never_included");
    add("bootstrap=never_included");
    add("key_material=never_included");

    std::string report;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) report += '\n';
        report += lines[i];
    }
    return report;
}

}  // namespace qevkit::DiagnosticsReport
