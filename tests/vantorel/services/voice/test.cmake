# The recogniser's tests synthesise their English speech with espeak-ng.
if(NOT TARGET PkgConfig::TEST_ESPEAK_NG)
  pkg_check_modules(TEST_ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
endif()
target_link_libraries(${test_target} PRIVATE PkgConfig::TEST_ESPEAK_NG)
# The audio module's classes themselves, and the module the voice opens
# from the build folder.
target_link_libraries(${test_target} PRIVATE vantorel_audio_backend)
add_dependencies(${test_target} vantorel-audio)
