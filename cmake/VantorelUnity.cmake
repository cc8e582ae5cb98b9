# Unity batches that read the same in every clone.
#
# CMake's own unity files include each source by its absolute path, so a
# second clone's batch differs from the first's by its text alone: ccache's
# direct mode never finds it, and every hit costs a run of the preprocessor
# over some 170,000 lines. These batches name each source from the top of the
# checkout (`#include "tests/qevkit/review/x_test.cpp"`, found through
# `-iquote <checkout>`, which ccache rewrites relative to its base folder), so
# the next clone's compile is found from its hash alone.
#
# The batches are CMake's: the same sources in the same order, cut at the
# same size, and the same sources left out (SKIP_UNITY_BUILD_INCLUSION, or a
# flag, definition or include folder of its own), so what shares a
# translation unit is what shared one before.

# Called by vantorel_build_fast for each target whose sources it batches.
function(vantorel_unity_target target)
  set_property(GLOBAL APPEND PROPERTY VANTOREL_UNITY_TARGETS ${target})
endfunction()

# Writes a file only when its text changes, so a reconfigure rebuilds nothing.
function(vantorel_write_if_changed path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()

# Whether CMake would have put this source in a unity batch.
function(vantorel_unity_member target source out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
    return()
  endif()
  foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY)
    get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
    if(value)
      return()
    endif()
  endforeach()
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
    if(NOT value STREQUAL "NOTFOUND")
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

function(vantorel_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT batch_size)
    set(batch_size 0)
  endif()
  set(members)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    vantorel_unity_member(${target} "${source}" member)
    if(member)
      list(APPEND members "${source}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES members)
  list(LENGTH members count)
  if(count EQUAL 0)
    return()
  endif()
  if(batch_size EQUAL 0)
    set(batch_size ${count})
  endif()
  set(batch_dir "${binary_dir}/unity/${target}")
  set(batches)
  set(batch 0)
  set(text "")
  set(in_batch 0)
  foreach(source IN LISTS members)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE inside)
    if(inside)
      file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}" "${source}")
    else()
      set(name "${source}")
    endif()
    string(APPEND text "#include \"${name}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL batch_size)
      vantorel_write_if_changed("${batch_dir}/batch_${batch}.cpp" "${text}")
      list(APPEND batches "${batch_dir}/batch_${batch}.cpp")
      math(EXPR batch "${batch} + 1")
      set(text "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    vantorel_write_if_changed("${batch_dir}/batch_${batch}.cpp" "${text}")
    list(APPEND batches "${batch_dir}/batch_${batch}.cpp")
  endif()
  # The batched sources stay in the target (an editor lists them, AUTOMOC
  # finds their headers) but compile only through their batch.
  set_source_files_properties(${members} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
  target_compile_options(${target} PRIVATE "SHELL:-iquote \"${PROJECT_SOURCE_DIR}\"")
endfunction()

# Once every target has all of its sources and their properties: the end of
# the top-level CMakeLists.txt.
function(vantorel_write_unity_batches)
  get_property(targets GLOBAL PROPERTY VANTOREL_UNITY_TARGETS)
  foreach(target IN LISTS targets)
    vantorel_unity_batches(${target})
  endforeach()
endfunction()
