# The real sidecar is built before the tests that start it.
add_dependencies(${test_target} ivu-voiced)
target_link_libraries(${test_target} PRIVATE qevkit_foundation_process)
