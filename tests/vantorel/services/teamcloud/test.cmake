if(NOT TARGET PkgConfig::CPP_HTTPLIB)
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()
target_link_libraries(${test_target} PRIVATE vantorel_hub vantorel_state_reviews vantorel_state_configuration
  vantorel_services_scheduling vantorel_services_teamcloud vantorel_services_surfaces vantorel_qt_test
  PkgConfig::CPP_HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
