#!/bin/sh
# Vantorel's session-inject hook, run by Claude Code on UserPromptSubmit.
#
# Reads the hook's JSON on standard input and prints the session inbox's
# findings for the session's project once per session: a record that was
# acknowledged (consumed) prints nothing, and neither does a record this
# session has already been shown. Whatever goes wrong, the prompt goes on:
# the script always exits 0 and says nothing on failure.

umask 077

# Our support folder: given, or the one this staged copy lives in
# (<support>/hooks/), or the XDG default.
here=$(CDPATH= cd -- "$(dirname -- "$0")" 2>/dev/null && pwd -P) || here=
support=${VANTOREL_SUPPORT_DIR:-}
if [ -z "$support" ]; then
    case $here in
        */Vantorel/hooks) support=${here%/hooks} ;;
        *) support=${XDG_DATA_HOME:-$HOME/.local/share}/Vantorel ;;
    esac
fi

seen_dir=$support/inject-seen
mkdir -p "$seen_dir" 2>/dev/null && : > "$seen_dir/.last-run" 2>/dev/null
# Marks of sessions long gone: rmdir takes only the empty mark folders.
find "$seen_dir" -mindepth 1 -maxdepth 1 -type d -mtime +30 -exec rmdir {} + 2>/dev/null

input=$(cat 2>/dev/null | tr '\n\r' '  ')

# The text value of a top-level key of the hook's JSON; escaped quotes in
# other values (the prompt) cannot forge one.
field() {
    printf '%s' "$input" | grep -o "\"$1\"[[:space:]]*:[[:space:]]*\"[^\"\\\\]*\"" 2>/dev/null | head -n 1 |
        sed "s/^\"$1\"[[:space:]]*:[[:space:]]*\"//; s/\"\$//"
}

session=$(field session_id)
cwd=$(field cwd)
project=${CLAUDE_PROJECT_DIR:-$cwd}
[ -n "$session" ] || exit 0
[ -n "$project" ] || exit 0
project=${project%/}

# The newest record for this project: its own inbox, else the global one
# when that record is about this project.
record=$project/.qev/inbox/active.json
if [ ! -f "$record" ]; then
    record=$support/session-inject/active.json
    [ -f "$record" ] || exit 0
    repo=$(tr '\n\r' '  ' < "$record" | grep -o '"repo_root"[[:space:]]*:[[:space:]]*"[^"\\]*"' | head -n 1 |
        sed 's/^"repo_root"[[:space:]]*:[[:space:]]*"//; s/"$//')
    [ "${repo%/}" = "$project" ] || exit 0
fi

flat=$(tr '\n\r' '  ' < "$record" 2>/dev/null) || exit 0
if printf '%s' "$flat" | grep -q '"consumed"[[:space:]]*:[[:space:]]*true'; then
    exit 0
fi
id=$(printf '%s' "$flat" | grep -o '"id"[[:space:]]*:[[:space:]]*"[^"\\]*"' | head -n 1 |
    sed 's/^"id"[[:space:]]*:[[:space:]]*"//; s/"$//')
[ -n "$id" ] || exit 0

# One mark per session and review; names cut down to safe characters.
safe() { printf '%s' "$1" | tr -c 'A-Za-z0-9._-' '_' | cut -c1-120; }
mark=$seen_dir/$(safe "$session")--$(safe "$id")
page=$(dirname -- "$record")/SESSION_INJECT.md
[ -f "$page" ] || exit 0
# mkdir either makes the mark or finds it: two prompts at once print once.
mkdir "$mark" 2>/dev/null || exit 0
cat -- "$page" 2>/dev/null
exit 0
