target_link_libraries(${bench_target} PRIVATE bench_live_scan_corpus)
