#!/usr/bin/env bash
# Runs the benchmarks against the published classification and times isql-fb on the same tree
# query in the same run, for comparison. Usage: bench/run-benchmarks.sh [build dir]
set -euo pipefail
build=${1:-build}
# The build's own idea of where the published file is (its CMake cache), unless overridden.
csv=${MKB10_OFFICIAL_CSV:-$(sed -n 's/^MKB10_OFFICIAL_CSV:FILEPATH=//p' "$build/CMakeCache.txt")}
export MKB10_OFFICIAL_CSV=$csv

"$build/bench/bench_data" --benchmark_counters_tabular=true

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/mkb10-import" "$csv" "$work/MKB10.GDB" >/dev/null 2>&1
printf 'set list off;\nselect * from MKB10 order by MKB_VALUES;\n' >"$work/tree.sql"
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$work/lock}
mkdir -p "$FIREBIRD_LOCK"
runs=20
start=$(date +%s%N)
for _ in $(seq $runs); do
    isql-fb -q -ch WIN1251 -u SYSDBA -i "$work/tree.sql" "$work/MKB10.GDB" >/dev/null
done
end=$(date +%s%N)
echo "isql-fb, whole process (start, attach, query, fetch, print), mean of $runs: $(( (end - start) / runs / 1000000 )) ms"
start=$(date +%s%N)
for _ in $(seq $runs); do
    echo "select 1 from RDB\$DATABASE;" | isql-fb -q -ch WIN1251 -u SYSDBA "$work/MKB10.GDB" >/dev/null
done
end=$(date +%s%N)
echo "isql-fb, same with a trivial query instead (start and attach only), mean of $runs: $(( (end - start) / runs / 1000000 )) ms"
