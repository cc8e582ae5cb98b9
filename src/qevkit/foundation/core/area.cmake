vantorel_area(LIBS ICU::uc ICU::i18n OpenSSL::Crypto)
# The checkout's absolute path only on the one file that needs it, outside
# the batches: a fresh clone elsewhere then misses ccache for it alone.
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/app_paths.cpp" PROPERTIES
  COMPILE_DEFINITIONS VANTOREL_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources"
  SKIP_UNITY_BUILD_INCLUSION ON)
