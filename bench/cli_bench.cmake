# The command-line converter: per-record steps in process, and a wrapper that times whole
# processes for bench/cli_convert.sh (not a benchmark itself, so run-benchmarks skips it).
stationlink_bench(cli_bench SOURCES cli_round_trip_bench.cpp LINKS stationlink_cli)
add_executable(cli_measure cli_measure.cpp)
add_dependencies(cli_bench stationlink-cli cli_measure)
