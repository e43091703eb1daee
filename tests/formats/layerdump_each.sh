# Sourced by the layerdump scripts (after layerdump and work are set): layerdump_each runs the
# tool once over many files, since a start of the sanitized tool costs more than most files,
# and keeps each file's results apart.
#
#   layerdump_each TAG [--info] FILE...
#
# The output of the k-th FILE (from 0) goes to $work/TAG.k and the messages naming it to
# $work/TAG.k.err: empty exactly when the tool read the file whole, since it names the file in
# every message of a file it refuses. When the run ends inside a file (a crash, a sanitizer's
# report), that file's .err gets the status and the run's last messages, and the files after it
# run again in a new process. each_status is the highest exit status of the runs.
layerdump_each() {
  local tag="$1" first=0 k reached status
  local option=()
  shift
  if [ "${1:-}" = --info ]; then
    option=(--info)
    shift
  fi
  local files=("$@")
  each_status=0
  while [ "$first" -lt "${#files[@]}" ]; do
    local rest=("${files[@]:first}")
    status=0
    "$layerdump" "${option[@]}" "${rest[@]}" >"$work/$tag.out" 2>"$work/$tag.err" || status=$?
    [ "$status" -gt "$each_status" ] && each_status=$status
    if [ "${#rest[@]}" = 1 ]; then
      # A single file's output has no "==> FILE <==" line.
      cp "$work/$tag.out" "$work/$tag.$first"
      reached=1
    else
      reached=$(awk -v prefix="$work/$tag." -v first="$first" '
        /^==> .* <==$/ { if (file) close(file); file = prefix (first + n++); printf "" >file; next }
        { print >file }
        END { print n + 0 }' "$work/$tag.out")
    fi
    for ((k = first; k < first + reached; k++)); do
      awk -v start="layerdump: ${files[k]}: " 'index($0, start) == 1' "$work/$tag.err" \
        >"$work/$tag.$k.err"
    done
    if [ "$reached" = 0 ]; then
      # Ended before its first file: every file left is failed with the run's messages.
      for ((k = first; k < ${#files[@]}; k++)); do
        { echo "layerdump ended with status $status before the file"; tail -n 20 "$work/$tag.err"; } \
          >"$work/$tag.$k.err"
        : >"$work/$tag.$k"
      done
      break
    fi
    first=$((first + reached))
    # Above 2 the run did not end by itself: inside the last file it reached (or at its exit).
    if [ "$status" -gt 2 ]; then
      { echo "layerdump ended with status $status"; tail -n 20 "$work/$tag.err"; } \
        >>"$work/$tag.$((first - 1)).err"
    fi
  done
}
