# GCC 12 at -O3 (Release) gives false warnings inside libstdc++'s
# std::string when a literal is joined to a temporary string or assigned
# into one: -Wrestrict, -Wstringop-overflow ("specified bound between
# 9223372036854775810 and 18446744073709551615") and -Warray-bounds, GCC
# bugs 105329 and 105651, mended in GCC 13. Which of the three fires in a
# file changes with what the optimiser inlines, so the files where any has
# fired have all three silenced: only in Release, only with GCC 12 (the
# other builds keep them as errors). A new file that trips one belongs on
# this list.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(vantorel_string_false_positives
    src/qevkit/foundation/redaction/ivu_redaction.cpp
    src/qevkit/live/audit/audit_service.cpp
    src/qevkit/live/scan/live_scan_driver.cpp
    src/qevkit/review/plain/qev_plain_floor.cpp
    src/qevkit/review/records/home_relative_path.cpp
    src/qevkit/review/records/qev_watch_roots.cpp
    src/qevkit/review/seats/seat_run_copy.cpp
    tests/qevkit/foundation/l10n/l10n_format_test.cpp
    tests/qevkit/live/collisions/collision_engine_test.cpp
    tests/qevkit/live/readers/live_fixture_stores_test.cpp
    tests/qevkit/live/readers/live_transcript_reader_test.cpp
    tests/qevkit/review/eventbus/event_bus_test.cpp
    tests/qevkit/review/lexicon/reader_lexicon_test.cpp
    tests/qevkit/review/status/posture_score_test.cpp
    bench/qevkit/live/scan/live_scan_corpus.cpp)
  set(scopes src)
  if(VANTOREL_BUILD_TESTS)
    list(APPEND scopes tests)
  endif()
  if(VANTOREL_BUILD_BENCH)
    list(APPEND scopes bench)
  endif()
  function(vantorel_silence_in_release option)
    foreach(file IN LISTS ARGN)
      set_property(SOURCE "${PROJECT_SOURCE_DIR}/${file}" DIRECTORY ${scopes}
                   APPEND PROPERTY COMPILE_OPTIONS "$<$<CONFIG:Release>:${option}>")
    endforeach()
  endfunction()
  foreach(option -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
    vantorel_silence_in_release(${option} ${vantorel_string_false_positives})
  endforeach()
endif()
