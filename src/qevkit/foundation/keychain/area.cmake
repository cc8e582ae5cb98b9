vantorel_area(DEPS foundation/core foundation/files LIBS vantorel_libsecret_headers)
# GLib's headers stay out of the foundation's unity batches.
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/secret_service_keychain.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/secret_library.cpp" PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON)
