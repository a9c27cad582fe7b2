#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a fuzz build for a set time, each on a scratch copy of its
# committed seed corpus, and prints its executions and the crashes it found.
# Inputs stay under 256 bytes: a few reports in a row, with filter changes and clears
# between them, reach every path; longer ones only slow each run. Captures get 2048 bytes:
# a file header, interfaces and a few packets of each link type. Raw batches get 4096: a
# few sources and some dozens of reports; BTtoMQTT messages and keys files 1024, a dozen
# fields or lines.
# Usage: fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for target in report hex_text capture dissect raw_batch gateway_json sensor_keys password_file known_devices; do
    mkdir -p "$work/$target/corpus" "$work/$target/crashes"
    cp "$here/corpus/$target/"* "$work/$target/corpus/"
    log=$work/$target/log
    status=0
    case $target in
        capture) max_len=2048 ;;
        raw_batch) max_len=4096 ;;
        gateway_json | sensor_keys | known_devices) max_len=1024 ;;
        *) max_len=256 ;;
    esac
    "$build/fuzz/quorrel-fuzz-$target" -max_total_time="$seconds" -max_len=$max_len -print_final_stats=1 \
        -artifact_prefix="$work/$target/crashes/" "$work/$target/corpus" >"$log" 2>&1 || status=$?
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    crashes=$(find "$work/$target/crashes" -type f | wc -l)
    echo "fuzz_${target}_seconds=$seconds"
    echo "fuzz_${target}_execs=${execs:-0}"
    echo "fuzz_${target}_crashes=$crashes"
    if [[ $status -ne 0 || $crashes -ne 0 ]]; then
        failed=1
        tail -60 "$log"
        mkdir -p "$build/fuzz-crashes"
        cp "$work/$target/crashes/"* "$build/fuzz-crashes/" 2>/dev/null || true
        echo "crash inputs kept in $build/fuzz-crashes"
    fi
done
exit $failed
