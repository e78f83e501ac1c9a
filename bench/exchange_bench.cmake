stationlink_bench(exchange_bench
    SOURCES exchange_line_readers_bench.cpp exchange_writers_bench.cpp
    LINKS exchange)
stationlink_bench(exchange_transform_bench
    SOURCES exchange_transform_bench.cpp
    LINKS exchange)
