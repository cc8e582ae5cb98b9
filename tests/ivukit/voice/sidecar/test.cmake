# The real sidecar and its voice map are in the build folder before the
# tests that start it.
add_dependencies(${test_target} ivu-voiced vantorel_prefix_resources)
target_link_libraries(${test_target} PRIVATE qevkit_foundation_process)
