# Every module (qevkit, qevkit-ui, ...) is split into areas nested by feature:
# one folder each, one static library each, so a change in one area rebuilds
# and relinks only what depends on it. An area folder declares itself in its
# `area.cmake`; its target is named after its path:
#
#   src/qevkit/review/records/area.cmake
#     vantorel_area(DEPS foundation/core foundation/files)  # qevkit_review_records
#   src/qevkit-ui/kit/area.cmake
#     vantorel_area(QT DEPS qevkit_foundation_design)       # qevkit_ui_kit
#
# A DEPS entry with a "/" is an area of the same module, named by its path
# below the module folder; one without is another module's target.

set(VANTOREL_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
# GCC 12 at -O3 (Release) gives false warnings inside libstdc++'s std::string
# when a literal is joined to a temporary string or assigned into one:
# -Wrestrict, -Wstringop-overflow ("specified bound between
# 9223372036854775810 and 18446744073709551615") and -Warray-bounds (GCC bugs
# 105329 and 105651, mended in GCC 13). Which files they hit changes with what
# the optimiser inlines, so in that one configuration they are off
# everywhere; every other build keeps them as errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VANTOREL_WARNINGS "$<$<CONFIG:Release>:-Wno-restrict;-Wno-stringop-overflow;-Wno-array-bounds>")
  # With the sanitizers at -O1 it also sees uninitialised members inside
  # std::variant and std::vector moves that are always set;
  # the sanitizers themselves catch real uses of such memory.
  list(APPEND VANTOREL_WARNINGS "$<$<CONFIG:Sanitize>:-Wno-maybe-uninitialized>")
endif()

# module: the first folder below src/; path: the rest, the area's place.
function(vantorel_area_location dir out_module out_path)
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/src" "${dir}")
  string(REGEX REPLACE "/.*$" "" module "${rel}")
  string(FIND "${rel}" "/" slash)
  if(slash LESS 0)
    set(path "")
  else()
    math(EXPR slash "${slash} + 1")
    string(SUBSTRING "${rel}" ${slash} -1 path)
  endif()
  set(${out_module} "${module}" PARENT_SCOPE)
  set(${out_path} "${path}" PARENT_SCOPE)
endfunction()

function(vantorel_target_name module path out)
  set(name "${module}_${path}")
  string(REPLACE "-" "_" name "${name}")
  string(REPLACE "/" "_" name "${name}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

function(vantorel_area)
  cmake_parse_arguments(A "QT" "" "DEPS;LIBS" ${ARGN})
  vantorel_area_location("${CMAKE_CURRENT_LIST_DIR}" module path)
  vantorel_target_name("${module}" "${path}" target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
    target_compile_options(${target} PRIVATE ${VANTOREL_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} ${scope} nlohmann_json::nlohmann_json Threads::Threads)
  set(dep_targets)
  foreach(dep IN LISTS A_DEPS)
    if(dep MATCHES "/")
      vantorel_target_name("${module}" "${dep}" dep_target)
    else()
      set(dep_target "${dep}")
    endif()
    list(APPEND dep_targets ${dep_target})
    target_link_libraries(${target} ${scope} ${dep_target})
  endforeach()
  if(A_LIBS)
    target_link_libraries(${target} ${scope} ${A_LIBS})
  endif()
  if(A_QT)
    target_link_libraries(${target} ${scope} Qt6::Core Qt6::Gui Qt6::Widgets)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  if(sources)
    if(A_QT)
      vantorel_build_fast(${target} qt)
    else()
      vantorel_build_fast(${target} std)
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY VANTOREL_AREAS_${module} ${target})
  set_property(GLOBAL APPEND PROPERTY VANTOREL_ALL_AREAS ${target})
  set_property(GLOBAL PROPERTY VANTOREL_AREA_DIR_${target} "${CMAKE_CURRENT_LIST_DIR}")
  set_property(GLOBAL PROPERTY VANTOREL_AREA_DEPS_${target} "${dep_targets}")
endfunction()

# Loads every area.cmake below a module folder, then makes the module's
# library, which links all of its areas.
function(vantorel_module module library)
  file(GLOB_RECURSE area_files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${module}/*/area.cmake")
  list(SORT area_files)
  foreach(f IN LISTS area_files)
    include("${f}")
  endforeach()
  get_property(areas GLOBAL PROPERTY VANTOREL_AREAS_${module})
  add_library(${library} INTERFACE)
  target_include_directories(${library} INTERFACE "${PROJECT_SOURCE_DIR}/src")
  if(areas)
    target_link_libraries(${library} INTERFACE ${areas})
  endif()
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${library} INTERFACE ${dep})
  endforeach()
endfunction()
