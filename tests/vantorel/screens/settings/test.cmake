if(NOT TARGET PkgConfig::CPP_HTTPLIB)
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()
target_link_libraries(${test_target} PRIVATE qevkit_ui_kit qevkit_settings_catalog qevkit_team_cloud
  qevkit_foundation_keychain vantorel_services_appupdate vantorel_services_vault PkgConfig::CPP_HTTPLIB)
target_link_libraries(${test_target} PRIVATE ivukit_assistantsettings_length ivukit_engineform_model)
