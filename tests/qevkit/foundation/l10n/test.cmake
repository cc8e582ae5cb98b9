target_link_libraries(${test_target} PRIVATE qevkit_providers_catalog)
