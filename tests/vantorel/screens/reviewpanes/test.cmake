target_link_libraries(${test_target} PRIVATE vantorel_state_app vantorel_services_scheduling Qt6::DBus)
