#!/usr/bin/env bash
# A SIGTERM ends Vigilo as File > Exit does even while a modal window of its own waits for the user: started on a
# fresh home, Vigilo shows its setup wizard; the signal must end the program with 0 and leave no question behind
# ("Would you like to exit without finishing ...?", the wizard's question before it is left unfinished). Twice:
# with the wizard up, and with that question itself up (Escape typed into the wizard). Then the security camera's
# wizard (Ctrl+W with no mail server set) with its own question up: the end asks nothing either (its question,
# answered No as Escape answers it, kept the wizard open and was asked again for seconds before the end went on).
# Usage: endsignalwizard.sh <vigilo>
set -euo pipefail
vigilo=$1
source "$(dirname "$0")/../../../testing/desktop.sh"
desktop
export VIGILO_SYNTHETIC=1

# wizardWindows: how many visible windows are titled as the wizard (its question box carries the same caption).
wizardWindows() {
    xdotool search --onlyvisible --name '^Setup Wizard$' 2>/dev/null | wc -l
}

# onHang <case>: a Vigilo that did not end on SIGTERM must not be waiting on a question of its own.
onHang() {
    check "$1: no question is left behind" '[ "$(wizardWindows)" -eq 0 ]'
}

for mode in wizard question; do
    # A fresh home each time: the wizard is shown once per profile.
    rm -rf "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    startWindow '^Setup Wizard$' "$vigilo"
    if [ "$mode" = question ]; then
        press "$main" Escape
        for _ in $(seq 300); do
            [ "$(wizardWindows)" -ge 2 ] && break
            sleep 0.1
        done
        check "question: Escape in the wizard asks before leaving the setup" '[ "$(wizardWindows)" -ge 2 ]'
    fi
    endsOnTerm Vigilo "$mode"
done

rm -rf "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
startWindow '^Brindle VerEda' "$vigilo" /nowizard
press "$main" ctrl+w
security=$(window '^Security Camera Wizard$')
check "security: Ctrl+W opens the security camera's wizard" '[ -n "$security" ]'
press "$security" Escape
for _ in $(seq 300); do
    [ "$(xdotool search --onlyvisible --name '^Security Camera Wizard$' 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.1
done
endsOnTerm Vigilo security
check "security: the end asks the wizard's question of nobody" '! grep -q "has not finished" "$work/said.txt"'

[ "$failed" -eq 0 ] || { cat "$work/said.txt" >&2; exit 1; }
echo "SIGTERM ended Vigilo as its Exit does with the setup wizard, the security camera's wizard and their questions up"
