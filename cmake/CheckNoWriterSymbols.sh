#!/usr/bin/env bash
# Fails when the reader program holds one of the writer-only symbols named (demangled names, `nm -C`, matched as
# fixed text). Each name must be found in the writer program, so a renamed symbol cannot make the check pass
# silently. Usage: CheckNoWriterSymbols.sh <reader> <writer> <symbol>...
set -euo pipefail
reader=$1
writer=$2
shift 2
reader_syms=$(nm -C "$reader")
writer_syms=$(nm -C "$writer")
bad=0
for sym in "$@"; do
    if ! grep -qF -- "$sym" <<<"$writer_syms"; then
        echo "the writer holds no symbol '$sym': the list is out of date" >&2
        bad=1
    fi
    if grep -qF -- "$sym" <<<"$reader_syms"; then
        echo "the reader holds the writer-only symbol '$sym':" >&2
        grep -F -- "$sym" <<<"$reader_syms" | head -3 >&2
        bad=1
    fi
done
exit $bad
