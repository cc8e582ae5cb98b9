if(NOT TARGET PkgConfig::LIBPSL)
  # The public suffix list tells a domain name from a file name.
  pkg_check_modules(LIBPSL REQUIRED IMPORTED_TARGET GLOBAL libpsl)
endif()
if(NOT TARGET vantorel_psl_headers)
  # Its headers only: the link finder opens the library when it first looks
  # for links (PslLibrary), so libidn2 and libunistring are not loaded at
  # every start.
  add_library(vantorel_psl_headers INTERFACE)
  target_include_directories(vantorel_psl_headers SYSTEM
                             INTERFACE "$<TARGET_PROPERTY:PkgConfig::LIBPSL,INTERFACE_INCLUDE_DIRECTORIES>")
endif()
vantorel_area(DEPS foundation/core LIBS ICU::uc ICU::i18n vantorel_psl_headers)
