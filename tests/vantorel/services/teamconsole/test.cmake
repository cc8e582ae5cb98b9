target_link_libraries(${test_target} PRIVATE vantorel_services_teamconsole Qt6::DBus)
