# The compositor check asks the X server through xcb.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::VANTOREL_KIT_XCB)
  pkg_check_modules(VANTOREL_KIT_XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)
endif()
# The icon font's file is chosen through fontconfig, which Qt loads anyway.
if(NOT TARGET PkgConfig::VANTOREL_KIT_FONTCONFIG)
  pkg_check_modules(VANTOREL_KIT_FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
endif()
vantorel_area(QT DEPS qevkit_foundation_design qevkit_foundation_l10n qevkit_foundation_core LIBS Qt6::DBus PkgConfig::VANTOREL_KIT_XCB
              PkgConfig::VANTOREL_KIT_FONTCONFIG)
