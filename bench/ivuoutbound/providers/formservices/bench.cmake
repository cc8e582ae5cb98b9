target_link_libraries(${bench_target} PRIVATE ivukit_brain_context)
