#!/usr/bin/env bash
# Plants faults in a scratch copy of the tree, one at a time, builds it and
# runs the fast tests, and tells for each fault whether a test caught it: the
# way to see that a new test fails when the code it guards goes wrong. It is
# not part of the gate.
#
#   scripts/mutate.sh [--source DIR] [--scratch DIR] [FAULTS]
#
# FAULTS (scripts/planted_faults.txt by default) holds one block per fault,
# blocks apart by a blank line, lines starting with # left out:
#   fault: a name for the report
#   file: the file the fault goes in, from the root of the tree
#   find: text that occurs exactly once in that file, within one line
#   replace: the text put in its place
#
# The tree copied is DIR (this checkout by default) as it stands, uncommitted
# changes included. The copy and its build (without the desktop program,
# whose tests are not fast ones) stay in the scratch folder (build-mutants/ of
# this checkout by default) from one run to the next, and the copy's sources
# keep their times unless they changed, so that a fault costs only the
# compiles it touches (ccache serves the rest), the links and the tests.
# Exits 0 when every fault was caught.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source_tree="$root"
scratch="$root/build-mutants"
faults_file="$root/scripts/planted_faults.txt"

fail() {
  echo "mutate: $*" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --source)
      [ $# -ge 2 ] || fail "--source needs a folder"
      source_tree="$(cd "$2" && pwd)"
      shift 2
      ;;
    --scratch)
      [ $# -ge 2 ] || fail "--scratch needs a folder"
      mkdir -p "$2"
      scratch="$(cd "$2" && pwd)"
      shift 2
      ;;
    -*) fail "unknown option $1" ;;
    *)
      faults_file="$1"
      shift
      ;;
  esac
done
[ -f "$faults_file" ] || fail "no fault list $faults_file"
tree="$scratch/tree"
logs="$scratch/logs"

# ---- The fault list ----------------------------------------------------------

names=()
files=()
finds=()
replacements=()
name="" file="" find="" replacement="" has_replacement=0 line_number=0

# Whether text occurs exactly once in the file.
occurs_once() {
  local content after
  content="$(<"$1")"
  [[ $content == *"$2"* ]] || return 1
  after="${content#*"$2"}"
  [[ $after != *"$2"* ]]
}

end_of_block() {
  if [ -z "$name$file$find" ] && [ "$has_replacement" = 0 ]; then return; fi
  local where="$faults_file, the fault ending on line $line_number"
  [ -n "$name" ] && [ -n "$file" ] && [ -n "$find" ] && [ "$has_replacement" = 1 ] ||
    fail "$where needs fault:, file:, find: and replace:"
  [ -f "$source_tree/$file" ] || fail "$where: no file $file in $source_tree"
  occurs_once "$source_tree/$file" "$find" || fail "$where: its find: text does not occur exactly once in $file"
  names+=("$name")
  files+=("$file")
  finds+=("$find")
  replacements+=("$replacement")
  name="" file="" find="" replacement="" has_replacement=0
}

while IFS= read -r line || [ -n "$line" ]; do
  line_number=$((line_number + 1))
  case "$line" in
    '#'*) continue ;;
    '')
      end_of_block
      continue
      ;;
  esac
  value="${line#*:}"
  value="${value# }"
  case "${line%%:*}" in
    fault) name="$value" ;;
    file) file="$value" ;;
    find) find="$value" ;;
    replace)
      replacement="$value"
      has_replacement=1
      ;;
    *) fail "$faults_file:$line_number: expected fault:, file:, find: or replace:" ;;
  esac
done <"$faults_file"
end_of_block
[ ${#names[@]} -gt 0 ] || fail "$faults_file lists no fault"

# ---- The scratch copy --------------------------------------------------------

# Every file of the source tree, relative to it, apart from its Git data and
# build folders (and the scratch folder, should it lie inside).
source_files() {
  find "$source_tree" \( -path "$source_tree/.git" -o -path "$source_tree/build" -o -path "$source_tree/build-*" \
    -o -path "$scratch" \) -prune -o -type f -printf '%P\0'
}

# Copies what differs and removes what the source no longer has; a file
# already the same keeps its time, so the build does not redo it.
sync_tree() {
  local relative
  mkdir -p "$tree"
  while IFS= read -r -d '' relative; do
    if ! cmp -s "$source_tree/$relative" "$tree/$relative"; then
      mkdir -p "$(dirname "$tree/$relative")"
      cp "$source_tree/$relative" "$tree/$relative"
    fi
  done < <(source_files)
  while IFS= read -r -d '' relative; do
    [ -e "$source_tree/$relative" ] || rm -f "$tree/$relative"
  done < <(find "$tree" -path "$tree/build" -prune -o -type f -printf '%P\0')
}

plant() {
  local target="$tree/${files[$1]}" content
  content="$(<"$target")"
  printf '%s\n' "${content%%"${finds[$1]}"*}${replacements[$1]}${content#*"${finds[$1]}"}" >"$target"
}

# A fresh copy of the original, with a new time so that the build redoes it.
restore() { cp "$source_tree/${files[$1]}" "$tree/${files[$1]}"; }

build_and_test() {
  local log="$1"
  BUILD_DIR="$tree/build" "$tree/scripts/build.sh" -DVANTOR_GUI=OFF \
    -DVANTOR_TESTROMS="$root/../shared/testroms" >"$log" 2>&1 || return 2
  "$root/scripts/fast_tests.sh" "$tree/build" --timeout 60 >>"$log" 2>&1 || return 1
}

# The tests the log names as failed, on one line.
failed_tests() {
  sed -n '/The following tests FAILED:/,$p' "$1" | sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \([^)]*\)$/\1/p' |
    paste -sd ' '
}

# ---- The run -----------------------------------------------------------------

mkdir -p "$logs"
echo "mutate: copying $source_tree into $tree"
sync_tree
echo "mutate: building and testing the copy without faults"
status=0
build_and_test "$logs/without_faults.log" || status=$?
case "$status" in
  0) ;;
  2) fail "the copy does not build without faults: see $logs/without_faults.log" ;;
  *) fail "the copy fails its fast tests without faults ($(failed_tests "$logs/without_faults.log")): fix that first" ;;
esac

caught=0
count=${#names[@]}
for index in "${!names[@]}"; do
  started=$SECONDS
  log="$logs/fault_$((index + 1)).log"
  plant "$index"
  status=0
  build_and_test "$log" || status=$?
  restore "$index"
  case "$status" in
    0) verdict="SURVIVED" ;;
    1)
      verdict="caught by $(failed_tests "$log")"
      caught=$((caught + 1))
      ;;
    *) verdict="DOES NOT BUILD (see $log)" ;;
  esac
  echo "[$((index + 1))/$count] ${names[$index]}: $verdict ($((SECONDS - started)) s)"
done
echo "mutate: $caught of $count faults caught"
[ "$caught" = "$count" ]
