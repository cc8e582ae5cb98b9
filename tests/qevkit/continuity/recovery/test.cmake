target_link_libraries(${test_target} PRIVATE qevkit_live_git vantorel_live_fixture)
