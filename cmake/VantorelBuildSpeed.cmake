# A clean build stays short as the code grows: each feature folder compiles
# its areas' sources in unity batches (cmake/VantorelArea.cmake), and every target reuses one of four precompiled
# headers (standard library and JSON; + Qt; + GoogleTest; + Qt and QTest)
# instead of parsing them again in every file. `./dev buildtime` measures.
#
# Both hide a missing #include (a batch neighbour or the precompiled header
# supplies it); -DVANTOREL_UNITY_BUILD=OFF -DVANTOREL_PCH=OFF builds each
# file alone, as an editor's tooling sees it.
include(${CMAKE_CURRENT_LIST_DIR}/VantorelUnity.cmake)
option(VANTOREL_UNITY_BUILD "Compile each target's sources in batches" ON)
option(VANTOREL_PCH "Precompiled headers for the standard library, JSON, Qt and GoogleTest" ON)
# Sources per batch of a benchmark program (test programs have their own,
# VANTOREL_TEST_BATCH_SIZE in tests/CMakeLists.txt): few enough that an edit
# recompiles little and an error's batch is easy to read.
set(VANTOREL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch of a benchmark program")
# The application's feature libraries: most areas hold a handful of small
# files, so a batch spans several of them.
set(VANTOREL_FEATURE_BATCH_SIZE 16 CACHE STRING "Sources per unity batch of a feature folder's library (0: one batch per feature)")

# Line tables (-g1) are enough for backtraces, the sanitizers' reports and
# perf; full debug information made objects three times larger and linking
# most of a build's time. -DVANTOREL_DEBUG_INFO=full brings it back for a
# debugging session.
set(VANTOREL_DEBUG_INFO lines CACHE STRING "Debug information in RelWithDebInfo and Debug builds: lines (-g1) or full (-g)")
set_property(CACHE VANTOREL_DEBUG_INFO PROPERTY STRINGS lines full)
if(VANTOREL_DEBUG_INFO STREQUAL "lines")
  # After the configuration's own -g on the command line, so it wins.
  add_compile_options("$<$<CONFIG:RelWithDebInfo,Debug>:-g1>")
elseif(NOT VANTOREL_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "VANTOREL_DEBUG_INFO is lines or full, not '${VANTOREL_DEBUG_INFO}'")
endif()

# mold links a Qt test program in a fraction of GNU ld's time.
option(VANTOREL_MOLD "Link with mold when it is installed" ON)
find_program(VANTOREL_MOLD_PROGRAM mold)
if(VANTOREL_MOLD AND VANTOREL_MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

# Each feature folder's library is a shared library, so its code and debug
# information are written once instead of into each of the ~230 test and
# benchmark programs that link it (the sanitized programs were ~100 MB each).
# The fuzz harnesses stay static: libFuzzer wants its coverage in one program.
if(VANTOREL_FUZZ)
  set(VANTOREL_SHARED_FEATURES_DEFAULT OFF)
else()
  set(VANTOREL_SHARED_FEATURES_DEFAULT ON)
endif()
option(VANTOREL_SHARED_FEATURES "Build the feature folders' libraries as shared libraries" ${VANTOREL_SHARED_FEATURES_DEFAULT})
if(VANTOREL_SHARED_FEATURES)
  set(VANTOREL_FEATURE_LIBRARY_TYPE SHARED)
else()
  set(VANTOREL_FEATURE_LIBRARY_TYPE STATIC)
endif()
# One code model everywhere: a precompiled header is refused by a target
# whose -fPIC differs, and Qt asks for -fPIC anyway. Calls inside a shared
# library stay direct (no interposition through the PLT), as in a program.
add_compile_options(-fPIC -fno-semantic-interposition)

# One small target owns each precompiled header; the others reuse it, so it
# is built once. Its flags must match its users' (GCC refuses a header built
# with other definitions or -fPIC), hence the same libraries.
function(vantorel_pch_owner family header)
  if(NOT VANTOREL_PCH)
    return()
  endif()
  set(stub "${CMAKE_BINARY_DIR}/pch/${family}.cpp")
  if(NOT EXISTS "${stub}")
    file(WRITE "${stub}" "// Owns the ${family} precompiled header.\n")
  endif()
  add_library(vantorel_pch_${family} STATIC "${stub}")
  target_compile_options(vantorel_pch_${family} PRIVATE ${VANTOREL_WARNINGS})
  target_link_libraries(vantorel_pch_${family} PRIVATE ${ARGN})
  target_precompile_headers(vantorel_pch_${family} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch/${header}")
  set_target_properties(vantorel_pch_${family} PROPERTIES UNITY_BUILD OFF)
endfunction()

# family: std, qt, test or qt_test; then, optionally, the sources per batch
# (VANTOREL_UNITY_BATCH_SIZE by default).
function(vantorel_build_fast target family)
  set(batch_size ${VANTOREL_UNITY_BATCH_SIZE})
  if(ARGC GREATER 2)
    set(batch_size ${ARGV2})
  endif()
  if(VANTOREL_UNITY_BUILD)
    # Batched at the end of the configuration (cmake/VantorelUnity.cmake),
    # once the target has all of its sources.
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${batch_size})
    vantorel_unity_target(${target})
    # In a batch every source is an included file, so GCC takes a test
    # fixture in an anonymous namespace for one declared in a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(VANTOREL_PCH)
    target_precompile_headers(${target} REUSE_FROM vantorel_pch_${family})
    # A target whose definitions differ from its family's (another Qt
    # module, say) parses the headers itself, with a warning, not a failure.
    target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
  endif()
endfunction()
