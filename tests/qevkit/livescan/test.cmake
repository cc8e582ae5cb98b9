# The live readers' fixture home and git helpers.
target_sources(${test_target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/qevkit/live/live_fixture_home.cpp")
target_include_directories(${test_target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/qevkit/live")
