if(NOT TARGET PkgConfig::LIBPULSE)
  pkg_check_modules(LIBPULSE REQUIRED IMPORTED_TARGET GLOBAL libpulse)
  # libpulse asks for -D_REENTRANT, which glibc ignores; passed on, it would
  # set every Qt batch apart from the shared precompiled header's flags.
  get_target_property(vantorel_pulse_options PkgConfig::LIBPULSE INTERFACE_COMPILE_OPTIONS)
  if(vantorel_pulse_options)
    list(REMOVE_ITEM vantorel_pulse_options "-D_REENTRANT")
    set_property(TARGET PkgConfig::LIBPULSE PROPERTY INTERFACE_COMPILE_OPTIONS "${vantorel_pulse_options}")
  endif()
endif()
if(NOT TARGET PkgConfig::LIBPULSE_SIMPLE)
  # The late server's player writes through libpulse's blocking stream.
  pkg_check_modules(LIBPULSE_SIMPLE REQUIRED IMPORTED_TARGET GLOBAL libpulse-simple)
  get_target_property(vantorel_pulse_simple_options PkgConfig::LIBPULSE_SIMPLE INTERFACE_COMPILE_OPTIONS)
  if(vantorel_pulse_simple_options)
    list(REMOVE_ITEM vantorel_pulse_simple_options "-D_REENTRANT")
    set_property(TARGET PkgConfig::LIBPULSE_SIMPLE PROPERTY INTERFACE_COMPILE_OPTIONS "${vantorel_pulse_simple_options}")
  endif()
endif()
if(NOT TARGET vantorel_qt_multimedia)
  # Qt Multimedia linked, its headers found, but its compile definitions (and
  # Qt Network's, which it brings, which QtTest reads) kept to itself: they
  # would set every Qt batch above the services apart from the shared
  # precompiled headers.
  add_library(vantorel_qt_multimedia INTERFACE)
  target_link_libraries(vantorel_qt_multimedia INTERFACE "$<LINK_ONLY:Qt6::Multimedia>")
  target_include_directories(vantorel_qt_multimedia SYSTEM
                             INTERFACE "$<TARGET_PROPERTY:Qt6::Multimedia,INTERFACE_INCLUDE_DIRECTORIES>")
endif()
if(NOT TARGET PkgConfig::POCKETSPHINX)
  pkg_check_modules(POCKETSPHINX REQUIRED IMPORTED_TARGET GLOBAL pocketsphinx)
  # Its pkg-config file names /usr/include/sphinxbase, which Debian does not
  # ship (the headers are under the multiarch folder): CMake refuses a
  # folder that is not there.
  get_target_property(vantorel_sphinx_includes PkgConfig::POCKETSPHINX INTERFACE_INCLUDE_DIRECTORIES)
  set(vantorel_sphinx_found_includes)
  foreach(folder IN LISTS vantorel_sphinx_includes)
    if(IS_DIRECTORY "${folder}")
      list(APPEND vantorel_sphinx_found_includes "${folder}")
    endif()
  endforeach()
  set_property(TARGET PkgConfig::POCKETSPHINX PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${vantorel_sphinx_found_includes}")
endif()
if(NOT TARGET vantorel_pocketsphinx_headers)
  # Its headers only: the recogniser opens the library when listening first
  # decodes (SphinxLibrary), so BLAS, LAPACK and Fortran's run time are not
  # loaded at every start.
  add_library(vantorel_pocketsphinx_headers INTERFACE)
  target_include_directories(vantorel_pocketsphinx_headers SYSTEM
                             INTERFACE "$<TARGET_PROPERTY:PkgConfig::POCKETSPHINX,INTERFACE_INCLUDE_DIRECTORIES>")
endif()
if(NOT TARGET PkgConfig::XCB_HOTKEYS)
  pkg_check_modules(XCB_HOTKEYS REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-keysyms)
endif()
vantorel_area(QT DEPS ivukit_voice_calls ivukit_voice_host ivukit_voice_hotkeys ivukit_voice_posture ivukit_voice_speech
              ivukit_voice_runtime ivukit_voice_casting ivukit_voice_sidecar ivukit_voice_listen ivukit_voice_readiness
              ivukit_facts_model qevkit_foundation_core qevkit_foundation_l10n
              LIBS PkgConfig::LIBPULSE PkgConfig::LIBPULSE_SIMPLE vantorel_pocketsphinx_headers PkgConfig::XCB_HOTKEYS Qt6::DBus vantorel_qt_multimedia)
