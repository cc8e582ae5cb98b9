# The program itself is started by these tests, and installed by one.
add_dependencies(${test_target} vantorel)
target_link_libraries(${test_target} PRIVATE Qt6::DBus vantorel_build_places)
target_link_libraries(${test_target} PRIVATE vantorel_hub vantorel_services_scheduling qevkit_crew_drafting)
if(NOT TARGET PkgConfig::CPP_HTTPLIB)
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()
target_link_libraries(${test_target} PRIVATE vantorel_screens_team_destination vantorel_services_spend
  vantorel_state_team PkgConfig::CPP_HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
