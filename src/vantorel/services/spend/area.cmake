vantorel_area(QT DEPS services/workers qevkit_usage_spend qevkit_foundation_core qevkit_foundation_process)
# The usage tool's project page, linked from the accounts lens when the tool
# is missing; none by default, so no link shows.
set(VANTOREL_USAGE_TOOL_PAGE "" CACHE STRING "The outside usage tool's project page (none: no link)")
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/usage_tool_page.cpp" PROPERTIES
  COMPILE_DEFINITIONS "VANTOREL_USAGE_TOOL_PAGE=\"${VANTOREL_USAGE_TOOL_PAGE}\""
  SKIP_UNITY_BUILD_INCLUSION ON)
