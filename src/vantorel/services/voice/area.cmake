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
              LIBS vantorel_pocketsphinx_headers PkgConfig::XCB_HOTKEYS Qt6::DBus)
