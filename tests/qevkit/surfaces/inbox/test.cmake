target_link_libraries(${test_target} PRIVATE qevkit_live_agents)
