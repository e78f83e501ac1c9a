stationlink_fuzzer(fuzz_number SOURCES number_fuzz.cpp LINKS common)
stationlink_fuzzer(fuzz_line_file SOURCES line_file_fuzz.cpp LINKS common)
stationlink_fuzzer(fuzz_message_catalog SOURCES message_catalog_fuzz.cpp LINKS common)
