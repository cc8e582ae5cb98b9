# The floating windows are kept on every desktop through xcb on X11.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::VANTOREL_ORB_XCB)
  pkg_check_modules(VANTOREL_ORB_XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)
endif()
vantorel_area(QT DEPS orb/view ivukit_orb_placement qevkit_review_seats qevkit_foundation_design qevkit_foundation_l10n qevkit_ui_kit
              LIBS PkgConfig::VANTOREL_ORB_XCB)
