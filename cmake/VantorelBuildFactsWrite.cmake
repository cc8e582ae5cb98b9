# Writes the version facts of the source tree as one C++ source:
#   cmake -DSOURCE_DIR=<checkout> -DOUT=<file.cpp> -P VantorelBuildFactsWrite.cmake
# The commit, whether the tree is clean ("clean" or "dirty") and when it was
# made: SOURCE_DATE_EPOCH when set, else the commit's own date, never the
# time of the build, so a rebuild of the same commit is byte for byte the
# same. Outside a git checkout of SOURCE_DIR each fact reads "unknown". The
# file is rewritten only when a fact changed, so nothing else recompiles.
set(commit "unknown")
set(state "unknown")
set(built "unknown")
set(epoch "")

find_program(VANTOREL_GIT git)
if(VANTOREL_GIT)
  execute_process(COMMAND "${VANTOREL_GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
                  RESULT_VARIABLE top_result OUTPUT_VARIABLE top ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  # A tree unpacked inside some other checkout is not that checkout.
  if(top_result EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source_real)
  endif()
  if(top_result EQUAL 0 AND top STREQUAL source_real)
    execute_process(COMMAND "${VANTOREL_GIT}" -C "${SOURCE_DIR}" rev-parse HEAD
                    RESULT_VARIABLE head_result OUTPUT_VARIABLE head ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(head_result EQUAL 0 AND head MATCHES "^[0-9a-f]+$")
      set(commit "${head}")
      execute_process(COMMAND "${VANTOREL_GIT}" -C "${SOURCE_DIR}" status --porcelain
                      RESULT_VARIABLE status_result OUTPUT_VARIABLE changes ERROR_QUIET)
      if(status_result EQUAL 0)
        if(changes STREQUAL "")
          set(state "clean")
        else()
          set(state "dirty")
        endif()
      endif()
      execute_process(COMMAND "${VANTOREL_GIT}" -C "${SOURCE_DIR}" show -s --format=%ct HEAD
                      RESULT_VARIABLE date_result OUTPUT_VARIABLE commit_epoch ERROR_QUIET
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(date_result EQUAL 0 AND commit_epoch MATCHES "^[0-9]+$")
        set(epoch "${commit_epoch}")
      endif()
    endif()
  endif()
endif()

if("$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
endif()
if(NOT epoch STREQUAL "")
  # string(TIMESTAMP) reads SOURCE_DATE_EPOCH for "now".
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP built "%Y-%m-%dT%H:%M:%SZ" UTC)
endif()

set(text "// Written by cmake/VantorelBuildFactsWrite.cmake; do not edit.
#include \"vantorel/shell/app/build_facts.h\"

namespace vantorel {

BuildFacts buildFacts() { return {\"${commit}\", \"${state}\", \"${built}\"}; }

}  // namespace vantorel
")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
