target_link_libraries(${test_target} PRIVATE Qt6::DBus qevkit_foundation_core qevkit_foundation_settings PkgConfig::VANTOREL_KIT_XCB
  PkgConfig::VANTOREL_KIT_FONTCONFIG)
