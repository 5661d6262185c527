# shellcheck shell=bash
# The measuring scripts' shared steps (sourced by cost.sh and wine_cost.sh).

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# cpu_ticks PID: the CPU time the process has used (user and system), in
# clock ticks (getconf CLK_TCK a second); 0 once it is gone.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

resident_kib() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }

median_of() { # column: the median of that column of the lines on stdin
    awk -v k="$1" '{ print $k }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
