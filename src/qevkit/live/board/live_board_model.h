#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/live/readers/live_scan_report.h"
#include "qevkit/live/sessions/live_session.h"

namespace qevkit {

// Where the published live scan stands.
enum class LiveLoadState { error, idle, loading, ready };

// One session line of the live board, every word and colour decided.
struct LiveBoardRow {
    std::string id;
    bool isActive = false;
    ColorToken dotColor;  // signal when active, grey at half opacity when not
    std::string project;
    std::string surface;
    ColorToken surfaceColor;
    std::optional<std::string> branch;  // none for "" and "-"
    std::string age;                    // "now", "12s", "5m", ...
    bool agePrimary = false;            // primary style when active, else secondary
    std::string sessionShort;
    std::optional<std::string> dirtyWord;  // active sessions only
    std::optional<ColorToken> dirtyColor;
    std::string cwd;
    bool operator==(const LiveBoardRow&) const = default;
};

// The live board of the tray popup: a summary line, a note when some
// session stores were unreadable, then the scanning note, the sessions or
// the empty-board note. Computed from published state alone; the view only
// draws it.
struct LiveBoardModel {
    enum class Content { scanning, sessions, empty };
    struct Note {
        std::string icon;  // symbol name
        std::string text;
        ColorToken tint;
        bool operator==(const Note&) const = default;
    };

    std::string activePhrase;  // "2 active" / "at least 2 active"
    std::string modelsText;    // "1 model" / "3 models": distinct surfaces of active sessions
    std::string scopeWord;     // "local surfaces" / "partial view"
    std::optional<Note> unreadableNote;
    Content content = Content::empty;
    std::optional<Note> placeholder;  // scanning or empty
    std::vector<LiveBoardRow> rows;   // every session, in published order

    bool operator==(const LiveBoardModel&) const = default;

    static LiveBoardModel make(const std::vector<LiveSession>& sessions,
                               const std::vector<LiveScanReport::UnreadableRoot>& unreadableRoots, LiveLoadState state,
                               TimePoint now);
    static LiveBoardRow row(const LiveSession& session, TimePoint now);
};

}  // namespace qevkit
