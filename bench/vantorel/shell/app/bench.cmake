# The live corpus generator of the live scan benchmark; the program under
# measure is the built vantorel, started as a child.
target_sources(${bench_target} PRIVATE "${PROJECT_SOURCE_DIR}/bench/qevkit/live/scan/live_scan_corpus.cpp")
target_include_directories(${bench_target} PRIVATE "${PROJECT_SOURCE_DIR}/bench/qevkit/live/scan")
target_link_libraries(${bench_target} PRIVATE qevkit_foundation_process qevkit_foundation_settings Qt6::Widgets)
add_dependencies(${bench_target} vantorel)
target_compile_definitions(${bench_target} PRIVATE VANTOREL_BINARY="$<TARGET_FILE:vantorel>")
