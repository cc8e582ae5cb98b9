vantorel_area(DEPS qevkit_foundation_http qevkit_signals_pipeline)
# Where usage signals go: a build setting with no default. Without it the
# application sends nothing anywhere.
set(VANTOREL_SIGNALS_ENDPOINT "" CACHE STRING "The usage-signal endpoint's https address (none: nothing is sent)")
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/signals_endpoint.cpp" PROPERTIES
  COMPILE_DEFINITIONS "VANTOREL_SIGNALS_ENDPOINT=\"${VANTOREL_SIGNALS_ENDPOINT}\""
  SKIP_UNITY_BUILD_INCLUSION ON)
