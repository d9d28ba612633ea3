# Sourced by the benchmarks that open the 10,000,000-record file of fixed-length EBCDIC records
# (bench/make_mainframe_data.py) in the program, after x_session.sh: the file type MF in a
# configuration folder of `work`'s own, the catalogue in `work`, the file at `data` (made when
# missing), read once so that it is in the page cache. The caller sets `root`, `work` and `data`.
# shellcheck shell=bash
mkdir -p "$work/config/lintavo"
export XDG_CONFIG_HOME="$work/config"
printf 'MF\r\n' > "$work/FileTypes.txt"
if [ ! -f "$data" ]; then
    python3 "$root/bench/make_mainframe_data.py" 10000000 "$data" "$work/config/lintavo/MF.ini"
else
    python3 "$root/bench/make_mainframe_data.py" 1 "$work/one.dat" "$work/config/lintavo/MF.ini"
fi
cat "$data" > /dev/null
