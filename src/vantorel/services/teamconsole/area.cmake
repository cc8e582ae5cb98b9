vantorel_area(QT DEPS services/teamcloud qevkit_team_consolelink qevkit_foundation_core qevkit_foundation_process
  appupdate_updater_feed appupdate_updater_trust LIBS Qt6::DBus)
# The hosted team cloud whose console opens when no endpoint is set; none by
# default, so an unset endpoint opens nothing.
set(VANTOREL_TEAM_CLOUD_HOSTED "" CACHE STRING "The hosted team cloud's https address for the console link (none: nothing opens without an endpoint)")
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/hosted_team_cloud.cpp" PROPERTIES
  COMPILE_DEFINITIONS "VANTOREL_TEAM_CLOUD_HOSTED=\"${VANTOREL_TEAM_CLOUD_HOSTED}\""
  SKIP_UNITY_BUILD_INCLUSION ON)
