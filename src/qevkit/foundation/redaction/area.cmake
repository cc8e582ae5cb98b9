if(NOT TARGET PkgConfig::LIBPSL)
  # The public suffix list tells a domain name from a file name.
  pkg_check_modules(LIBPSL REQUIRED IMPORTED_TARGET GLOBAL libpsl)
endif()
vantorel_area(DEPS foundation/core LIBS ICU::uc ICU::i18n PkgConfig::LIBPSL)
