# Every module (qevkit, qevkit-ui, ...) is split into areas nested by feature:
# one folder each, named after its path and declared in its `area.cmake`:
#
#   src/qevkit/review/records/area.cmake
#     vantorel_area(DEPS foundation/core foundation/files)  # qevkit_review_records
#   src/qevkit-ui/kit/area.cmake
#     vantorel_area(QT DEPS qevkit_foundation_design)       # qevkit_ui_kit
#
# A DEPS entry with a "/" is an area of the same module, named by its path
# below the module folder; one without is another module's target.
#
# An area is a link target by its name, but its sources compile in its
# feature folder's library (src/<module>/<feature>/: qevkit_review_feature,
# or vantorel_screens_feature_qt for the areas marked QT, which use Qt's
# precompiled header and link the plain library where they use one of its
# areas). A feature's unity batches
# then span its areas, so the shared headers, the precompiled header and
# their templates are paid for a few times per feature instead of once per
# small area. Linking an area links its feature's library; the library
# links the areas its areas use outside the feature. The areas keep their
# own DEPS, and the area check (VantorelAreaDeps.cmake) compares those.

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
  # With the sanitizers it also sees uninitialised members inside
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

# Feature folder of an area: "<module>/<first folder>".
function(vantorel_feature_library module path qt out)
  string(REGEX REPLACE "/.*$" "" feature "${path}")
  vantorel_target_name("${module}" "${feature}" name)
  if(qt)
    set(name "${name}_feature_qt")
  else()
    set(name "${name}_feature")
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

function(vantorel_area)
  cmake_parse_arguments(A "QT" "" "DEPS;LIBS" ${ARGN})
  vantorel_area_location("${CMAKE_CURRENT_LIST_DIR}" module path)
  vantorel_target_name("${module}" "${path}" target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
  list(SORT sources)
  set(dep_targets)
  foreach(dep IN LISTS A_DEPS)
    if(dep MATCHES "/")
      vantorel_target_name("${module}" "${dep}" dep_target)
    else()
      set(dep_target "${dep}")
    endif()
    list(APPEND dep_targets ${dep_target})
  endforeach()
  # An INTERFACE target either way: an area.cmake may still add sources to
  # it (they move to the feature's library) or dependencies, and sets a
  # definition only some sources need on those sources, as it has no
  # compile flags of its own.
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
  if(sources)
    vantorel_feature_library("${module}" "${path}" "${A_QT}" library)
    target_link_libraries(${target} INTERFACE ${library})
    set_property(GLOBAL APPEND PROPERTY VANTOREL_FEATURE_AREAS_${library} ${target})
    get_property(libraries GLOBAL PROPERTY VANTOREL_FEATURE_LIBRARIES_${module})
    if(NOT library IN_LIST libraries)
      set_property(GLOBAL APPEND PROPERTY VANTOREL_FEATURE_LIBRARIES_${module} ${library})
    endif()
    set_property(GLOBAL PROPERTY VANTOREL_AREA_LIBRARY_${target} ${library})
    set_property(GLOBAL PROPERTY VANTOREL_AREA_SOURCES_${target} "${sources}")
    set_property(GLOBAL PROPERTY VANTOREL_AREA_LIBS_${target} "${A_LIBS}")
  else()
    # Headers only: the area passes on what it uses.
    target_link_libraries(${target} INTERFACE nlohmann_json::nlohmann_json Threads::Threads ${dep_targets} ${A_LIBS})
    if(A_QT)
      target_link_libraries(${target} INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets)
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY VANTOREL_AREAS_${module} ${target})
  set_property(GLOBAL APPEND PROPERTY VANTOREL_ALL_AREAS ${target})
  set_property(GLOBAL PROPERTY VANTOREL_AREA_DIR_${target} "${CMAKE_CURRENT_LIST_DIR}")
  set_property(GLOBAL PROPERTY VANTOREL_AREA_DEPS_${target} "${dep_targets}")
endfunction()

# Makes one feature folder's library from its areas, once the module's
# area.cmake files have all been read (an area may name one read later).
function(vantorel_feature_library_make library)
  get_property(areas GLOBAL PROPERTY VANTOREL_FEATURE_AREAS_${library})
  set(sources)
  set(links)
  set(after)
  foreach(area IN LISTS areas)
    get_property(area_sources GLOBAL PROPERTY VANTOREL_AREA_SOURCES_${area})
    # What the area.cmake added itself (a generated source, say).
    get_target_property(added ${area} SOURCES)
    if(added)
      list(APPEND area_sources ${added})
      set_property(TARGET ${area} PROPERTY SOURCES "")
    endif()
    list(APPEND sources ${area_sources})
    get_target_property(area_after ${area} MANUALLY_ADDED_DEPENDENCIES)
    if(area_after)
      list(APPEND after ${area_after})
    endif()
    get_property(deps GLOBAL PROPERTY VANTOREL_AREA_DEPS_${area})
    foreach(dep IN LISTS deps)
      get_property(dep_library GLOBAL PROPERTY VANTOREL_AREA_LIBRARY_${dep})
      # An area compiled into this same library needs no link.
      if(NOT dep_library STREQUAL library)
        list(APPEND links ${dep})
      endif()
    endforeach()
    get_property(libs GLOBAL PROPERTY VANTOREL_AREA_LIBS_${area})
    list(APPEND links ${libs})
  endforeach()
  list(REMOVE_DUPLICATES links)
  add_library(${library} ${VANTOREL_FEATURE_LIBRARY_TYPE} ${sources})
  set_property(GLOBAL APPEND PROPERTY VANTOREL_FEATURE_LIBRARIES ${library})
  target_compile_options(${library} PRIVATE ${VANTOREL_WARNINGS})
  target_include_directories(${library} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${library} PUBLIC nlohmann_json::nlohmann_json Threads::Threads ${links})
  if(after)
    add_dependencies(${library} ${after})
  endif()
  if(library MATCHES "_qt$")
    target_link_libraries(${library} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
    set_target_properties(${library} PROPERTIES AUTOMOC ON)
    vantorel_build_fast(${library} qt ${VANTOREL_FEATURE_BATCH_SIZE})
  else()
    vantorel_build_fast(${library} std ${VANTOREL_FEATURE_BATCH_SIZE})
  endif()
endfunction()

# Loads every area.cmake below a module folder, makes its feature folders'
# libraries, then the module's library, which links all of its areas.
function(vantorel_module module library)
  file(GLOB_RECURSE area_files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${module}/*/area.cmake")
  list(SORT area_files)
  foreach(f IN LISTS area_files)
    include("${f}")
  endforeach()
  get_property(feature_libraries GLOBAL PROPERTY VANTOREL_FEATURE_LIBRARIES_${module})
  foreach(feature_library IN LISTS feature_libraries)
    vantorel_feature_library_make(${feature_library})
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

# What the feature libraries link from outside the project (Qt, ICU, the
# keyring...), for a program that takes their objects instead of the
# libraries themselves.
function(vantorel_external_libraries out)
  get_property(areas GLOBAL PROPERTY VANTOREL_ALL_AREAS)
  get_property(features GLOBAL PROPERTY VANTOREL_FEATURE_LIBRARIES)
  set(own ${areas} ${features} QevKit QevKitUi IvuKit IvuKitUi IvuOutbound AppUpdate Vantorel)
  set(externals)
  foreach(target IN LISTS areas features)
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    get_property(area_libs GLOBAL PROPERTY VANTOREL_AREA_LIBS_${target})
    foreach(link IN LISTS links area_libs)
      if(link AND NOT link IN_LIST own)
        list(APPEND externals ${link})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES externals)
  set(${out} ${externals} PARENT_SCOPE)
endfunction()

