target_link_libraries(${test_target} PRIVATE qevkit_usage_spend vantorel_live_fixture)
