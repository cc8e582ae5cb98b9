# Every module (qevkit, qevkit-ui, ...) is split into areas: one folder each,
# one static library each, so a change in one area rebuilds and relinks only
# what depends on it. An area folder declares itself in its `area.cmake`:
#
#   vantorel_area(files DEPS core)          # qevkit_files, links qevkit_core
#   vantorel_area(kit QT DEPS qevkit_design) # a Qt area
#
# DEPS names areas of the same module (`core`) or of another (`qevkit_core`).

set(VANTOREL_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)

function(vantorel_module_of dir out)
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/src" "${dir}")
  string(REGEX REPLACE "/.*$" "" module "${rel}")
  set(${out} "${module}" PARENT_SCOPE)
endfunction()

function(vantorel_target_name module area out)
  string(REPLACE "-" "_" m "${module}")
  set(${out} "${m}_${area}" PARENT_SCOPE)
endfunction()

function(vantorel_area area)
  cmake_parse_arguments(A "QT" "" "DEPS;LIBS" ${ARGN})
  vantorel_module_of("${CMAKE_CURRENT_LIST_DIR}" module)
  vantorel_target_name("${module}" "${area}" target)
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
  foreach(dep IN LISTS A_DEPS)
    if(dep MATCHES "_")
      target_link_libraries(${target} ${scope} ${dep})
    else()
      vantorel_target_name("${module}" "${dep}" dep_target)
      target_link_libraries(${target} ${scope} ${dep_target})
    endif()
  endforeach()
  if(A_LIBS)
    target_link_libraries(${target} ${scope} ${A_LIBS})
  endif()
  if(A_QT)
    target_link_libraries(${target} ${scope} Qt6::Core Qt6::Gui Qt6::Widgets)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  set_property(GLOBAL APPEND PROPERTY VANTOREL_AREAS_${module} ${target})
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
