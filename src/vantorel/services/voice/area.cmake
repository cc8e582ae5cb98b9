if(NOT TARGET PkgConfig::LIBPULSE)
  pkg_check_modules(LIBPULSE REQUIRED IMPORTED_TARGET GLOBAL libpulse)
endif()
vantorel_area(QT DEPS ivukit_voice_calls ivukit_voice_speech LIBS PkgConfig::LIBPULSE Qt6::Multimedia)
