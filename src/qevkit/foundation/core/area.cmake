vantorel_area(LIBS ICU::uc ICU::i18n OpenSSL::Crypto vantorel_curl_headers)
# The install folders only on the one file that names them, outside the
# batches: changing them recompiles that file alone.
include(GNUInstallDirs)
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/install_layout.cpp" PROPERTIES
  COMPILE_DEFINITIONS "VANTOREL_INSTALL_BINDIR=\"${CMAKE_INSTALL_BINDIR}\";VANTOREL_INSTALL_LIBEXECDIR=\"${CMAKE_INSTALL_LIBEXECDIR}\";VANTOREL_INSTALL_DATADIR=\"${CMAKE_INSTALL_DATADIR}\";VANTOREL_INSTALL_LIBDIR=\"${CMAKE_INSTALL_LIBDIR}\""
  SKIP_UNITY_BUILD_INCLUSION ON)
