vantorel_area(DEPS updater/trust qevkit_foundation_core LIBS ICU::uc ICU::i18n)
# The build's update channel and facts, from the configure options; a build
# without -DVANTOREL_UPDATE_FEED has no feed and never makes a request.
set(VANTOREL_UPDATE_FEED "" CACHE STRING "The update feed's https address (none: no update channel)")
set(VANTOREL_UPDATE_KEY "" CACHE STRING "The update key's Ed25519 public half, base64")
set(VANTOREL_UPDATE_AUTOMATIC_CHECKS "" CACHE STRING "Whether this build checks on its own (empty: yes)")
set(VANTOREL_UPDATE_CHECK_INTERVAL "" CACHE STRING "Seconds between automatic checks (empty: one day)")
set(VANTOREL_BUILD_DATE "" CACHE STRING "The build's internet date-time, such as 2026-12-01T09:30:00Z")
set(VANTOREL_BUILD_NUMBER "" CACHE STRING "The build number, decimal digits")
set(VANTOREL_IDENTIFIER "com.zephraai.Vantorel" CACHE STRING "The application's identifier")
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/compiled_info.cpp" PROPERTIES
  COMPILE_DEFINITIONS "VANTOREL_UPDATE_FEED=\"${VANTOREL_UPDATE_FEED}\";VANTOREL_UPDATE_KEY=\"${VANTOREL_UPDATE_KEY}\";VANTOREL_UPDATE_AUTOMATIC_CHECKS=\"${VANTOREL_UPDATE_AUTOMATIC_CHECKS}\";VANTOREL_UPDATE_CHECK_INTERVAL=\"${VANTOREL_UPDATE_CHECK_INTERVAL}\";VANTOREL_BUILD_DATE=\"${VANTOREL_BUILD_DATE}\";VANTOREL_BUILD_NUMBER=\"${VANTOREL_BUILD_NUMBER}\";VANTOREL_IDENTIFIER=\"${VANTOREL_IDENTIFIER}\";VANTOREL_VERSION=\"${PROJECT_VERSION}\""
  SKIP_UNITY_BUILD_INCLUSION ON)
