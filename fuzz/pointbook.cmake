stationlink_fuzzer(fuzz_job_file SOURCES job_file_fuzz.cpp LINKS desk)
stationlink_fuzzer(fuzz_plan_view SOURCES plan_view_fuzz.cpp LINKS pointbook)
