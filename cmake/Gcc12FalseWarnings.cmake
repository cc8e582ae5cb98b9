# GCC 12 at -O3 (Release) gives a false -Wrestrict inside libstdc++'s
# std::string when a literal is joined to a temporary string or assigned
# into one (GCC bugs 105329 and 105651, mended in GCC 13). These are the
# files where it fires; only that warning is silenced, only in Release, only
# with GCC 12. A new file that trips it belongs on this list.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(vantorel_restrict_false_positives
    src/qevkit/foundation/redaction/ivu_redaction.cpp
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
  list(TRANSFORM vantorel_restrict_false_positives PREPEND "${PROJECT_SOURCE_DIR}/")
  set(scopes src)
  if(VANTOREL_BUILD_TESTS)
    list(APPEND scopes tests)
  endif()
  if(VANTOREL_BUILD_BENCH)
    list(APPEND scopes bench)
  endif()
  set_source_files_properties(${vantorel_restrict_false_positives} DIRECTORY ${scopes}
                              PROPERTIES COMPILE_OPTIONS "$<$<CONFIG:Release>:-Wno-restrict>")
endif()
