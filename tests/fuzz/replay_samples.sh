#!/usr/bin/env bash
# Replays the public samples of one folder (shared/testdata/<FOLDER>, found beside the source tree
# or above it) through a fuzz target's replay driver: every file ending in EXTENSION, at any depth.
# Missing samples fail with CORVAXA_REQUIRE_SAMPLES=1 and are skipped (exit 77) otherwise.
# Usage: replay_samples.sh REPLAY SOURCE_DIR FOLDER EXTENSION.
set -uo pipefail
replay="$1" folder="$3" extension="$4"
samples=""
dir="$(cd "$2" && pwd)"
while [ "$dir" != / ]; do
  [ -d "$dir/shared/testdata/$folder" ] && { samples="$dir/shared/testdata/$folder"; break; }
  dir="$(dirname "$dir")"
done
if [ -z "$samples" ]; then
  echo "shared/testdata/$folder not found beside the sources"
  [ "${CORVAXA_REQUIRE_SAMPLES:-}" = 1 ] && exit 1
  exit 77
fi
mapfile -t files < <(find "$samples" -type f -name "*$extension" | sort)
[ ${#files[@]} -gt 0 ] || { echo "no $extension file in $samples"; exit 1; }
exec "$replay" "${files[@]}"
