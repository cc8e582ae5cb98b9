# The program itself is started by these tests, and installed by one.
add_dependencies(${test_target} vantorel)
target_link_libraries(${test_target} PRIVATE Qt6::DBus vantorel_build_places)
target_link_libraries(${test_target} PRIVATE vantorel_hub vantorel_services_scheduling)
