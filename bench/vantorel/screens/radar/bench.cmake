target_include_directories(${bench_target} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
target_link_libraries(${bench_target} PRIVATE vantorel_services_scheduling vantorel_services_radar Qt6::Widgets)
