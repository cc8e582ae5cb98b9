target_link_libraries(${test_target} PRIVATE vantorel_services_scheduling)
target_link_libraries(${test_target} PRIVATE Qt6::DBus)
