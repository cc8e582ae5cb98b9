# These files are built on their own, outside the unity batches, as they
# were when each carried its own silencing of GCC 12's false string warnings
# in Release (now off for that whole configuration: cmake/VantorelArea.cmake).
# Moving files between batches moves what GCC 12 inlines, and with it where
# its false warnings fire, at -O2 as well, so the batches stay as they are.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(vantorel_built_alone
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
  list(TRANSFORM vantorel_built_alone PREPEND "${PROJECT_SOURCE_DIR}/")
  set(scopes src)
  if(VANTOREL_BUILD_TESTS)
    list(APPEND scopes tests)
  endif()
  if(VANTOREL_BUILD_BENCH)
    list(APPEND scopes bench)
  endif()
  set_source_files_properties(${vantorel_built_alone} DIRECTORY ${scopes}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
