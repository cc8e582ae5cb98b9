# The program itself is started by these tests, and installed by one.
add_dependencies(${test_target} vantorel)
target_link_libraries(${test_target} PRIVATE Qt6::DBus)
target_compile_definitions(${test_target} PRIVATE VANTOREL_BINARY="$<TARGET_FILE:vantorel>"
  VANTOREL_BUILD_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(${test_target} PRIVATE vantorel_hub vantorel_services_scheduling)
