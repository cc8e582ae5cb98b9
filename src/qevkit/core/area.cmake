vantorel_area(core)
target_compile_definitions(qevkit_core PRIVATE
  VANTOREL_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
