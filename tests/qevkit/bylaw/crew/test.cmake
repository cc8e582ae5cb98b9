target_link_libraries(${test_target} PRIVATE qevkit_crew_brief)
