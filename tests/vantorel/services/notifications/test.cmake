target_link_libraries(${test_target} PRIVATE Qt6::DBus qevkit_foundation_core vantorel_shell_routes vantorel_state_navigation)
