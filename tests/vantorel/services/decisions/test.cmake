target_link_libraries(${test_target} PRIVATE vantorel_hub vantorel_services_scheduling)
