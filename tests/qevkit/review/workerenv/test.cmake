# The test runs the worker environment through a real child process.
target_link_libraries(${test_target} PRIVATE qevkit_foundation_process)
