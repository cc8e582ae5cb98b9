if(NOT TARGET PkgConfig::CPP_HTTPLIB)
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()
target_link_libraries(${test_target} PRIVATE vantorel_services_teamboard vantorel_state_team vantorel_services_workers
  PkgConfig::CPP_HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
