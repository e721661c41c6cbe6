#!/usr/bin/env bash
# The adapters' udev rules: every rule parses (udevadm verify where udev has it, otherwise a
# check of each key, operator and value here), both adapters get TAG+="uaccess", and no rule
# makes a node world-writable.
# Argument: the rules file.
set -euo pipefail
rules=$1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$rules" || fail "udevadm verify"
fi

# The keys this file may use, with the operators each allows.
match_keys='^(SUBSYSTEM|ACTION|KERNEL|DRIVER|ENV\{[A-Z_]+\}|ATTR\{[A-Za-z_]+\}|ATTRS\{[A-Za-z_]+\})(==|!=)"[^"]*"$'
assign_keys='^(TAG|ENV\{[A-Z_]+\}|MODE|GROUP)(=|\+=|:=)"[^"]*"$'
line_number=0
while IFS= read -r line || [ -n "$line" ]; do
  line_number=$((line_number + 1))
  case $line in '' | '#'*) continue ;; esac
  IFS=',' read -r -a pairs <<<"$line"
  for pair in "${pairs[@]}"; do
    pair=$(echo "$pair" | sed 's/^ *//; s/ *$//')
    if ! [[ $pair =~ $match_keys || $pair =~ $assign_keys ]]; then
      fail "line $line_number: cannot read '$pair'"
    fi
    if [[ $pair =~ ^MODE.*\"[0-7]*[2367]\"$ ]]; then
      fail "line $line_number: world-writable $pair"
    fi
  done
done <"$rules"

for id in 'ATTR{idVendor}=="1209", ATTR{idProduct}=="0001"' 'ATTR{idVendor}=="0403", ATTR{idProduct}=="601c"'; do
  grep -F "$id" "$rules" | grep 'SUBSYSTEM=="usb".*TAG+="uaccess"' >/dev/null ||
    fail "no uaccess rule for $id"
done
# Tags become ACLs in 73-seat-late.rules: the file must sort before it.
case $(basename "$rules") in
  [0-6][0-9]-* | 7[0-2]-*) ;;
  *) fail "$(basename "$rules") sorts after 73-seat-late.rules" ;;
esac

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "udev rules checked"
