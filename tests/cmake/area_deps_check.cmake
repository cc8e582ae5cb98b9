# cmake -DCHECK_SCRIPT=<cmake/CheckAreaDeps.cmake> -DWORK=<folder> -P area_deps_check.cmake
# Drives the area dependency check over small made-up trees: a sound one
# passes, and each kind of drift is named.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")

# areas: "<module>/<path>:<dep target>,<dep target>"; files: "<path below src>=<included path>,..."
function(make_tree name areas files allowed out_data)
  set(root "${WORK}/${name}/src")
  set(targets)
  set(data "set(SOURCE_ROOT \"${root}\")\nset(LOWER_LAYERS qevkit/foundation qevkit-ui/kit)\n")
  string(APPEND data "set(FOUNDATION qevkit/foundation)\nset(ALLOWED_UPWARD ${allowed})\n")
  string(APPEND data "set(FEATURE_ORDER qevkit/foundation qevkit/providers qevkit/usage qevkit/review)\n")
  foreach(a IN LISTS areas)
    string(REPLACE ":" ";" parts "${a}")
    list(GET parts 0 rel)
    list(LENGTH parts n)
    set(deps "")
    if(n GREATER 1)
      list(GET parts 1 deps)
      string(REPLACE "," " " deps "${deps}")
    endif()
    string(REPLACE "/" "_" t "${rel}")
    string(REPLACE "-" "_" t "${t}")
    list(APPEND targets ${t})
    file(MAKE_DIRECTORY "${root}/${rel}")
    string(APPEND data "set(DIR_${t} \"${root}/${rel}\")\nset(DEPS_${t} ${deps})\n")
  endforeach()
  string(APPEND data "set(AREAS ${targets})\n")
  foreach(f IN LISTS files)
    string(REPLACE "=" ";" parts "${f}")
    list(GET parts 0 path)
    list(LENGTH parts n)
    set(body "#pragma once\n#include <string>\n#include \"moc_local.cpp\"\n")
    if(n GREATER 1)
      list(GET parts 1 includes)
      string(REPLACE "," ";" includes "${includes}")
      foreach(i IN LISTS includes)
        string(APPEND body "#include \"${i}\"\n")
      endforeach()
    endif()
    file(WRITE "${root}/${path}" "${body}")
  endforeach()
  file(WRITE "${WORK}/${name}/areas.cmake" "${data}")
  set(${out_data} "${WORK}/${name}/areas.cmake" PARENT_SCOPE)
endfunction()

function(run_check data out_result out_output)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DAREAS_FILE=${data}" -P "${CHECK_SCRIPT}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(failures)

# A sound tree: own-area includes, declared direct deps, an allowed arrow.
make_tree(sound
  "qevkit/foundation/core;qevkit/foundation/l10n:qevkit_foundation_core,qevkit_providers_catalog;qevkit/providers/catalog;qevkit/review/records:qevkit_foundation_l10n;qevkit-ui/kit:qevkit_foundation_core"
  "qevkit/foundation/core/a.h;qevkit/foundation/l10n/l.cpp=qevkit/foundation/l10n/l.h,qevkit/foundation/core/a.h,qevkit/providers/catalog/c.h;qevkit/foundation/l10n/l.h;qevkit/providers/catalog/c.h;qevkit/review/records/r.cpp=qevkit/foundation/l10n/l.h;qevkit-ui/kit/k.cpp=qevkit/foundation/core/a.h"
  "qevkit_foundation_l10n->qevkit_providers_catalog"
  data)
run_check("${data}" result output)
if(NOT result EQUAL 0)
  list(APPEND failures "a sound tree was refused: ${output}")
endif()

# Every kind of drift at once; each must be named.
make_tree(drift
  "qevkit/foundation/core;qevkit/foundation/files:qevkit_foundation_core;qevkit/foundation/process:qevkit_usage_spend;qevkit/usage/spend:qevkit_review_records;qevkit/review/records:qevkit_foundation_core;qevkit-ui/kit:qevkit_review_records;qevkit/unplaced/thing"
  "qevkit/foundation/core/a.h;qevkit/foundation/files/f.cpp=qevkit/foundation/files/f.h;qevkit/foundation/files/f.h;qevkit/foundation/process/p.cpp=qevkit/usage/spend/s.h;qevkit/usage/spend/s.h=qevkit/review/records/r.h;qevkit/unplaced/thing/t.h;qevkit/review/records/r.cpp=qevkit/foundation/core/a.h,qevkit/foundation/files/f.h,qevkit/nowhere/x.h;qevkit-ui/kit/k.cpp=qevkit/review/records/r.h;qevkit/review/records/r.h"
  "qevkit_foundation_settings->qevkit_providers_catalog"
  data)
run_check("${data}" result output)
if(result EQUAL 0)
  list(APPEND failures "a drifted tree passed")
endif()
foreach(expected
    "src/qevkit/review/records/r.cpp includes \"qevkit/foundation/files/f.h\", but qevkit_review_records does not declare qevkit_foundation_files"
    "src/qevkit/review/records/r.cpp includes \"qevkit/nowhere/x.h\", which is in no area"
    "qevkit_foundation_files declares qevkit_foundation_core, but none of its files includes it"
    "qevkit_foundation_process is below the features but depends on qevkit_usage_spend"
    "qevkit_ui_kit is below the features but depends on qevkit_review_records"
    "qevkit_foundation_settings->qevkit_providers_catalog is gone"
    "qevkit_usage_spend (qevkit/usage) depends on qevkit_review_records (qevkit/review), a feature above it"
    "qevkit/unplaced has no place in VANTOREL_FEATURE_ORDER")
  string(FIND "${output}" "${expected}" at)
  if(at LESS 0)
    list(APPEND failures "not named: ${expected}")
  endif()
endforeach()
foreach(unexpected "moc_local" "qevkit_review_records declares qevkit_foundation_core" "depends on qevkit_foundation")
  string(FIND "${output}" "${unexpected}" at)
  if(at GREATER_EQUAL 0)
    list(APPEND failures "wrongly named: ${unexpected}")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "area dependency check:\n  ${text}\noutput was: ${output}")
endif()
message(STATUS "area dependency check: sound tree passes, every drift named")
