#!/bin/bash
# Checks the assistant's local voice: the ivu-voiced program, its voice map
# and espeak-ng's data, then one hello round trip. Each step prints one line;
# the last line says what is wrong when the check fails.
# IVU_VOICED, IVU_VOICE_MAP and IVU_VOICE_MODEL_DIR override the installed
# places.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="${IVU_VOICED:-$here/../../../libexec/vantorel/ivu-voiced}"
map="${IVU_VOICE_MAP:-$here/voices.json}"
data="${IVU_VOICE_MODEL_DIR:-}"
if [ -z "$data" ]; then
  for candidate in /usr/lib/*-linux-gnu/espeak-ng-data /usr/lib/espeak-ng-data /usr/share/espeak-ng-data; do
    if [ -d "$candidate" ]; then data="$candidate"; break; fi
  done
fi

echo "Checking the voice program…"
if [ ! -x "$program" ]; then
  echo "The voice program is missing: $program. Reinstall Vantorel."
  exit 2
fi
echo "Checking the voice map…"
if [ ! -f "$map" ]; then
  echo "The voice map is missing: $map. Reinstall Vantorel."
  exit 3
fi
echo "Checking espeak-ng's voice data…"
if [ -z "$data" ] || [ ! -f "$data/phontab" ]; then
  echo "espeak-ng's voice data is missing: install the package espeak-ng-data (sudo apt install espeak-ng-data)."
  exit 4
fi
echo "Saying hello to the voice…"
answer="$(printf '%s\n' '{"op":"hello","v":1}' | IVU_VOICE_MODEL_DIR="$data" "$program" "$map" --idle-seconds 5 2>/dev/null | head -n 1)"
case "$answer" in
  *'"model_error"'*)
    echo "The voice could not load espeak-ng's data: install the package espeak-ng-data (sudo apt install espeak-ng-data)."
    exit 5 ;;
  *'"event":"hello"'*'"voices":["'*) ;;
  *)
    echo "The voice program did not answer."
    exit 6 ;;
esac
echo "The voice is ready."
