target_link_libraries(${test_target} PRIVATE qevkit_ui_kit qevkit_settings_catalog)
