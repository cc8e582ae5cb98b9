# The live corpus generator of the live scan benchmark; the program under
# measure is the built vantorel, started as a child.
target_link_libraries(${bench_target} PRIVATE bench_live_scan_corpus vantorel_build_places)
target_link_libraries(${bench_target} PRIVATE qevkit_foundation_process qevkit_foundation_settings
                      qevkit_onboarding_progress Qt6::Widgets)
add_dependencies(${bench_target} vantorel)
