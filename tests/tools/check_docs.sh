#!/usr/bin/env bash
# The man pages, the README and tools/README.md against what the programs know: every
# subcommand and option (from --help of the program and of each subcommand), every settings key
# and adapter keyword (from the tables, printed by doc_lists), every environment variable the
# sources read. Each missing name is reported as "PAGE lacks KIND NAME".
# Arguments: SOURCE_DIR MAN_DIR(configured pages) T9L53CTL T9L53_EMULATE DOC_LISTS
set -euo pipefail
source_dir=$1 man_dir=$2 ctl=$3 emulate=$4 doc_lists=$5
failures=0
lacks() { echo "FAIL: $1 lacks $2 $3" >&2; failures=$((failures + 1)); }

# A man page's text with roff's escaped hyphens made plain.
page_text() { sed 's/\\-/-/g' "$man_dir/$1.1"; }
# Whether TEXT holds NAME as a word of its own (options and subcommands with their dashes).
holds() { grep -qE -- "(^|[^A-Za-z0-9_-])$2([^A-Za-z0-9_-]|\$)" <<<"$1"; }
check() {  # document-name, text, kind, names...
  local name=$1 text=$2 kind=$3; shift 3
  for item in "$@"; do
    holds "$text" "$item" || lacks "$name" "$kind" "$item"
  done
}

# t9l53ctl: its options and subcommands, and each subcommand's options.
help=$("$ctl" --help)
options() { grep -oE -- '--[a-z][a-z0-9-]*' <<<"$1" | sort -u; }
mapfile -t ctl_options < <(options "$help")
mapfile -t subcommands < <(sed -En '/^(Subcommands|SUBCOMMANDS):/,/^$/p' <<<"$help" | awk 'NR > 1 && NF {print $1}')
[ "${#subcommands[@]}" -gt 0 ] || { echo "FAIL: no subcommands in t9l53ctl --help" >&2; exit 1; }
declare -A sub_options
for sub in "${subcommands[@]}"; do
  # The subcommand's own options: the program's (repeated in the footer) are checked above.
  sub_options[$sub]=$(options "$("$ctl" "$sub" --help)" |
    { grep -vxF -e --help "${ctl_options[@]/#/-e}" || true; } | tr '\n' ' ')
done
mapfile -t emulate_options < <(options "$("$emulate" --help)")

mapfile -t keys < <("$doc_lists" | awk '$1 == "key" {print $2}')
mapfile -t keywords < <("$doc_lists" | awk '$1 == "keyword" {print $2}')
# Environment variables the sources read: by getenv with a literal, through a k...Variable
# constant, or through settings_location's AbsoluteFolder. Windows-only sources are left out.
env_of() {  # folders...
  (cd "$source_dir" && grep -rhoE \
     'getenv\("[A-Z][A-Z0-9_]*"\)|k[A-Za-z]*Variable = "[A-Z][A-Z0-9_]*"|AbsoluteFolder\("[A-Z][A-Z0-9_]*"\)' \
     --include='*.cpp' --include='*.h' --exclude-dir=windows "$@") |
    grep -oE '"[A-Z][A-Z0-9_]*"' | tr -d '"' | sort -u
}
mapfile -t ctl_env < <(env_of link files camera tools busbridge/src)
mapfile -t window_env < <(env_of link files camera app busbridge/src)

ctl_page=$(page_text t9l53ctl)
check t9l53ctl.1 "$ctl_page" option "${ctl_options[@]}"
check t9l53ctl.1 "$ctl_page" subcommand "${subcommands[@]}"
for sub in "${subcommands[@]}"; do
  # shellcheck disable=SC2086
  check t9l53ctl.1 "$ctl_page" "option of $sub" ${sub_options[$sub]}
done
check t9l53ctl.1 "$ctl_page" "settings key" "${keys[@]}"
check t9l53ctl.1 "$ctl_page" keyword "${keywords[@]}"
check t9l53ctl.1 "$ctl_page" "environment variable" "${ctl_env[@]}"

window_page=$(page_text quorin_gui_T9L53)
check quorin_gui_T9L53.1 "$window_page" "settings key" "${keys[@]}"
check quorin_gui_T9L53.1 "$window_page" keyword "${keywords[@]}"
check quorin_gui_T9L53.1 "$window_page" "environment variable" "${window_env[@]}"

if [ -f "$man_dir/t9l53-emulate.1" ]; then
  check t9l53-emulate.1 "$(page_text t9l53-emulate)" option "${emulate_options[@]}"
fi

readme=$(cat "$source_dir/README.md")
check README.md "$readme" "settings key" "${keys[@]}"
check README.md "$readme" keyword "${keywords[@]}"
check README.md "$readme" "environment variable" "${ctl_env[@]}" "${window_env[@]}"
check README.md "$readme" "t9l53-emulate option" "${emulate_options[@]}"
tools_readme=$(cat "$source_dir/tools/README.md")
check tools/README.md "$tools_readme" subcommand "${subcommands[@]}"
check tools/README.md "$tools_readme" option "${ctl_options[@]}"
for sub in "${subcommands[@]}"; do
  # shellcheck disable=SC2086
  check tools/README.md "$tools_readme" "option of $sub" ${sub_options[$sub]}
done

if [ "$failures" -ne 0 ]; then
  echo "$failures name(s) missing from the documentation" >&2
  exit 1
fi
echo "documentation holds ${#subcommands[@]} subcommands, ${#keys[@]} settings keys," \
  "${#keywords[@]} keywords and every option and environment variable"
