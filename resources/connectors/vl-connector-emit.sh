#!/usr/bin/env bash
# Vantorel's connector emitter. An agent's hook (or an editor's plugin) runs
#   bash vl-connector-emit.sh --ide <id> --event <kind> [--source <hook name>]
# and this script touches the IDE's heartbeat and appends one
# "vl.connector.event/1" line to the IDE's spool, beside itself:
#   <connectors>/bin/vl-connector-emit.sh   (this file)
#   <connectors>/beat/<id>                  (touched on every run)
#   <connectors>/spool/<id>/<file>.jsonl    (one JSON object per line)
# It reads the hook's JSON from standard input when there is one and takes
# the session, working folder, tool and file from it as plain text; nothing
# it reads is ever run or evaluated. It prints nothing on standard output
# (an agent may add that to its context) and never blocks its agent: every
# failure ends with exit status 0 or 1, never 2.
set -u
umask 077
# Bytes, not characters: lengths and escaping work on the UTF-8 bytes.
LC_ALL=C

ide="" event="" source=""
while [ $# -gt 0 ]; do
  case "$1" in
    --ide) ide="${2-}"; shift 2 || break ;;
    --event) event="${2-}"; shift 2 || break ;;
    --source) source="${2-}"; shift 2 || break ;;
    *) shift ;;
  esac
done

# The id names folders: only the catalog's shape is accepted.
[[ "$ide" =~ ^[a-z0-9][a-z0-9-]{0,63}$ ]] || { echo "vl-connector-emit: bad --ide" >&2; exit 1; }
[[ "$event" =~ ^[a-z][a-z.]{0,31}$ ]] || { echo "vl-connector-emit: bad --event" >&2; exit 1; }
[[ "$source" =~ ^[A-Za-z0-9_.-]{1,64}$ ]] || source=""

here="$(cd -P -- "$(dirname -- "${BASH_SOURCE[0]}")" 2>/dev/null && pwd -P)" || exit 1
root="$(dirname -- "$here")"
spool="$root/spool"
beats="$root/beat"

# A link anywhere in our own places is refused, never followed.
no_link() { [ ! -L "$1" ]; }
ensure_dir() { no_link "$1" && { [ -d "$1" ] || mkdir -- "$1" 2>/dev/null; } && [ -d "$1" ] && no_link "$1"; }

if ensure_dir "$beats" && no_link "$beats/$ide"; then
  if [ -e "$beats/$ide" ] && [ ! -f "$beats/$ide" ]; then :; else touch -- "$beats/$ide" 2>/dev/null; fi
fi

# The hook's JSON, bounded and only when standard input is no terminal.
input=""
if [ ! -t 0 ]; then
  IFS= read -r -d '' -t 2 -N 65536 input 2>/dev/null || true
fi

# A text member of the hook's JSON (the first of that name, at any depth),
# its simple escapes undone; a value holding a \u escape is left out rather
# than guessed at.
member() {
  local re='"'"$1"'"[[:space:]]*:[[:space:]]*"((\\[^u]|[^"\\])*)"'
  [[ "$input" =~ $re ]] || return 0
  local s="${BASH_REMATCH[1]}" out="" c i
  for ((i = 0; i < ${#s}; i++)); do
    c="${s:i:1}"
    if [ "$c" = "\\" ]; then
      i=$((i + 1))
      case "${s:i:1}" in
        n) out+=$'\n' ;;
        t) out+=$'\t' ;;
        r) out+=$'\r' ;;
        b) out+=$'\b' ;;
        f) out+=$'\f' ;;
        *) out+="${s:i:1}" ;;
      esac
    else
      out+="$c"
    fi
  done
  printf '%s' "$out"
}

# JSON string escaping: backslash, quote and every control character.
json_text() {
  local s="$1" out="" c i code
  s="${s//\\/\\\\}"
  s="${s//\"/\\\"}"
  for ((i = 0; i < ${#s}; i++)); do
    c="${s:i:1}"
    case "$c" in
      $'\n') out+='\n' ;;
      $'\r') out+='\r' ;;
      $'\t') out+='\t' ;;
      [$'\x01'-$'\x1f']|$'\x7f')
        printf -v code '%d' "'$c"
        printf -v c '\\u%04x' "$code"
        out+="$c" ;;
      *) out+="$c" ;;
    esac
  done
  printf '%s' "$out"
}

session="$(member session_id)"
cwd="$(member cwd)"
tool="$(member tool_name)"
path="$(member file_path)"
at="$(date -u +%Y-%m-%dT%H:%M:%S.%3NZ)"

line_with() {
  local l="{\"schema\":\"vl.connector.event/1\",\"ide\":\"$ide\",\"event\":\"$event\",\"at\":\"$at\""
  [ -n "$source" ] && l+=",\"source_event\":\"$source\""
  [ -n "${1-}" ] && l+=",\"session\":\"$(json_text "$1")\""
  [ -n "${2-}" ] && l+=",\"cwd\":\"$(json_text "$2")\""
  [ -n "${3-}" ] && l+=",\"tool\":\"$(json_text "$3")\""
  [ -n "${4-}" ] && l+=",\"path\":\"$(json_text "$4")\""
  printf '%s}' "$l"
}

# At most 8,192 bytes: the optional members go, last first, until it fits.
line="$(line_with "$session" "$cwd" "$tool" "$path")"
[ ${#line} -gt 8191 ] && line="$(line_with "$session" "$cwd" "$tool")"
[ ${#line} -gt 8191 ] && line="$(line_with "$session" "$cwd")"
[ ${#line} -gt 8191 ] && line="$(line_with "$session")"
[ ${#line} -gt 8191 ] && line="$(line_with)"

if [ "$event" = "connector.test" ]; then
  name="connector-test"
elif [ -n "$session" ]; then
  name="s-$(printf '%s' "$ide:$session" | sha256sum | cut -c1-32)"
else
  name="nosession-$(date -u +%Y%m%d)"
fi

ensure_dir "$spool" && ensure_dir "$spool/$ide" || exit 1
file="$spool/$ide/$name.jsonl"
no_link "$file" || exit 1
[ -e "$file" ] && [ ! -f "$file" ] && exit 1
printf '%s\n' "$line" >> "$file" 2>/dev/null || exit 1
exit 0
