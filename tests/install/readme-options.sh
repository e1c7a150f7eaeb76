#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every command and option the README shows of the command-line tool still exists:
# each `kvistra-cli COMMAND` it names is a command the help lists, and each option on
# such a line (and on the lines of a code block that carry on its synopsis) is one
# that `kvistra-cli COMMAND --help` names.
# Usage: readme-options.sh README PROGRAM
export LC_ALL=C
set -euo pipefail
readme=$1
program=$2
source "$(dirname "$0")/help-options.sh"

# "COMMAND OPTION..." for each line naming the tool, the code block's deeper
# indented lines after it counted as its own.
named=$(awk '
    match($0, /kvistra-cli [a-z-]+/) {
        command = substr($0, RSTART + 12, RLENGTH - 12)
        indent = match($0, /[^ ]/)
        print command " " substr($0, RSTART + RLENGTH)
        block = /^    / && command !~ /^-/
        next
    }
    block && match($0, /[^ ]/) > indent && /^    / { print command " " $0; next }
    { block = 0 }' "$readme")

commands=$(commands_of "$program")
failed=0
while read -r command rest; do
    [[ -z $command ]] && continue
    if [[ $command == -* ]]; then
        if ! "$program" --help | grep -q -- "$command"; then
            echo "$readme: kvistra-cli $command, which the help does not name"
            failed=1
        fi
        continue
    fi
    if ! grep -qx "$command" <<<"$commands"; then
        echo "$readme: kvistra-cli $command, which is no command of the help's"
        failed=1
        continue
    fi
    known=$("$program" "$command" --help | options_in)
    for option in $(options_in <<<" $rest"); do
        if ! grep -qx -- "$option" <<<"$known"; then
            echo "$readme: kvistra-cli $command $option, which its help does not name"
            failed=1
        fi
    done
done <<<"$named"
if [[ -z $named ]]; then
    echo "$readme: names no command of kvistra-cli"
    failed=1
fi
exit "$failed"
