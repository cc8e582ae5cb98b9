target_link_libraries(${test_target} PRIVATE qevkit_foundation_process qevkit_live_git)
