#!/usr/bin/env bash
# Reads the dynamic section of every ELF file under the given folders and fails on a RUNPATH or
# RPATH entry that is empty or relative: the dynamic loader searches those from the working
# folder. Absolute folders and $ORIGIN-based ones are fine.
# Arguments: FOLDER...
set -euo pipefail
failures=0 checked=0
while IFS= read -r -d '' file; do
  [ "$(head -c4 "$file" 2>/dev/null | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  checked=$((checked + 1))
  dynamic=$(readelf -d "$file" 2>/dev/null || true)
  while IFS= read -r path; do
    # awk keeps empty fields: "a:" and "" both show their empty entry.
    while IFS= read -r entry; do
      case $entry in
        /* | '$ORIGIN' | '$ORIGIN/'*) ;;
        *) echo "FAIL: $file: search path entry '$entry' in [$path]" >&2
           failures=$((failures + 1)) ;;
      esac
    done < <(awk -F: '{ if (NF == 0) print ""; for (i = 1; i <= NF; i++) print $i }' <<<"$path")
  done < <(sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p' <<<"$dynamic")
done < <(find "$@" -type f \( -perm -u+x -o -name '*.so*' \) -print0)
if [ "$checked" -eq 0 ]; then
  echo "FAIL: no ELF file found under $*" >&2
  exit 1
fi
if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "$checked ELF files: no empty or relative search path entry"
