# The live corpus generator of the live scan benchmark supplies the agent
# sessions; `vantorel` itself is started as a child for memory and quitting.
target_link_libraries(${bench_target} PRIVATE bench_live_scan_corpus vantorel_build_places)
target_include_directories(${bench_target} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
target_link_libraries(${bench_target} PRIVATE vantorel_shell_app vantorel_shell_window vantorel_screens_findings
                      vantorel_screens_overview vantorel_screens_bylaw vantorel_screens_decisions
                      vantorel_screens_team_destination
                      vantorel_hub vantorel_services_scheduling qevkit_foundation_settings Qt6::Widgets)
add_dependencies(${bench_target} vantorel)
