// The hand-off brief of one session-history exchange.
#include "qevkit/continuity/handoffbrief/handoff_brief.h"

#include <gtest/gtest.h>

using qevkit::LiveSession;
namespace Brief = qevkit::HandoffBrief;

namespace {

LiveSession activeIn(std::string cwd, std::vector<std::string> dirty, bool unmeasured = false) {
    LiveSession s;
    s.project = "app";
    s.cwd = std::move(cwd);
    s.surface = "claude";
    s.sessionShort = "s1";
    s.dirtyPaths = std::move(dirty);
    s.filesTouched = static_cast<std::int64_t>(s.dirtyPaths.size());
    s.dirtyUnmeasured = unmeasured;
    s.isActive = true;
    return s;
}

Brief::Inputs inputs(std::vector<LiveSession> sessions) {
    Brief::Inputs in;
    in.exchange = {"ex-1", "2026-03-01T09:00:00Z", "app", "main", "assistant", "Body text"};
    in.sessions = std::move(sessions);
    return in;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(HandoffBrief, NoActiveSessionReadsNoGit) {
    auto in = inputs({});
    bool asked = false;
    in.dirtyPaths = [&](const std::string&) {
        asked = true;
        return std::optional<std::vector<std::string>>{};
    };
    const std::string text = Brief::text(in);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(has(text,
                    "- Branch: main\n- No active session currently matches this project.\n"
                    "- Dirty paths: not measured — nothing was read.\n- Collision: none detected on git root\n"
                    "- QEV unread: none in watch roots.\n"))
        << text;
    EXPECT_TRUE(has(text, "## Working tree\n_Dirty paths: not measured — nothing was read._\n"));
    EXPECT_TRUE(text.ends_with("also see ~/.local/share/Vantorel/handoffs/latest.md"));
}

TEST(HandoffBrief, PathsAreUniqueSortedAndCapped) {
    std::vector<std::string> many;
    for (int i = 0; i < 31; ++i) many.push_back("f" + std::to_string(100 + i));
    auto in = inputs({activeIn("/w/a", {"b", "a"}), activeIn("/w/b", many)});
    in.sessions[1].dirtyPaths.push_back("a");
    in.unreadCount = 3;
    const std::string text = Brief::text(in);
    EXPECT_TRUE(has(text, "- Dirty paths: 33 captured\n")) << text;
    EXPECT_TRUE(has(text, "- `a`\n- `b`\n- `f100`"));
    EXPECT_FALSE(has(text, "- `f129`"));  // 30 shown
    EXPECT_TRUE(has(text, "- QEV unread reviews: 3 — open QEV before claiming clean."));
}

TEST(HandoffBrief, GitFallbackAndPartialMeasurement) {
    auto in = inputs({activeIn("/w/a", {})});
    in.dirtyPaths = [](const std::string&) {
        return std::optional<std::vector<std::string>>(std::vector<std::string>{});
    };
    std::string text = Brief::text(in);
    EXPECT_TRUE(has(text, "- Dirty paths: none captured\n"));
    EXPECT_TRUE(has(text, "_No dirty paths captured for active sessions on this project._"));

    in = inputs({activeIn("/w/a", {"x"}), activeIn("/w/b", {}, true)});
    text = Brief::text(in);
    EXPECT_TRUE(has(text, "- Dirty paths: 1 captured — not measured for every session, so the list may be short.\n"));
    EXPECT_TRUE(has(text, "· dirty: not measured · `/w/b`"));
}

TEST(HandoffBrief, CollisionAndBody) {
    auto in = inputs({activeIn("/w/a", {"x"})});
    in.collisionFor = [](const LiveSession&) {
        qevkit::Collision c;
        c.sessionCount = 2;
        c.projectLabel = "app";
        c.severity = qevkit::CollisionSeverity::hard;
        return std::optional<qevkit::Collision>(c);
    };
    in.exchange.body = std::string(4001, 'b');
    const std::string text = Brief::text(in);
    EXPECT_TRUE(has(text, "- Collision: 2 agents on app (hard)\n\n- QEV unread")) << text;
    std::string cut(4000, 'b');
    cut.append("\n…\n");
    EXPECT_TRUE(has(text, cut));
    in.exchange.body = std::string(4000, 'b');
    std::string whole(4000, 'b');
    whole.append("\n\n## Working tree");
    EXPECT_TRUE(has(Brief::text(in), whole));
}
