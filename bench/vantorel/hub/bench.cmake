target_link_libraries(${bench_target} PRIVATE bench_live_scan_corpus)
target_include_directories(${bench_target} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
target_link_libraries(${bench_target} PRIVATE vantorel_services_scheduling Qt6::Widgets)
