target_include_directories(${bench_target} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
target_link_libraries(${bench_target} PRIVATE Qt6::Widgets)
