# Keeps each area's declared DEPS equal to what its files include, so the
# graph in the area.cmake files cannot drift from the code:
# - every `#include "<module>/<path>/x.h"` names the area's own folder or an
#   area it declares directly in DEPS (direct, not transitive: an area lists
#   what it uses itself, and a dependency may drop one of its own without
#   breaking another area's build);
# - every area in DEPS is included by at least one file of the area;
# - the lower layers (the foundation, the UI kit) use only foundation areas:
#   they know no feature, and take what they need from above as data or an
#   interface;
# - the kit's feature folders stand in one order (VANTOREL_FEATURE_ORDER): an
#   area uses areas of its own feature and of features before it, never of
#   one after it, so no two features lean on each other.
# The check runs as part of every build and as the `area_deps` test.

# Folders whose areas may use only foundation areas.
set(VANTOREL_LOWER_LAYERS qevkit/foundation qevkit-ui/kit)
set(VANTOREL_FOUNDATION qevkit/foundation)

# The kit's feature folders, then the application's layers, lowest first. A new feature folder takes its
# place here; a type two features share goes down to the lower one (or to
# the foundation), and a service the lower one needs from the upper one is an
# interface that the upper one fills.
set(VANTOREL_FEATURE_ORDER
  qevkit/foundation qevkit/connectors qevkit/providers qevkit/shared qevkit/crew qevkit/runtime qevkit/team qevkit/usage qevkit/history
  qevkit/signals qevkit/lanes qevkit/live qevkit/continuity qevkit/review qevkit/directives qevkit/findings
  qevkit/notifications qevkit/bylaw qevkit/surfaces qevkit/export qevkit/decisions qevkit/radar qevkit/governance qevkit/workspace qevkit/overview qevkit/vault qevkit/onboarding
  qevkit/settings
  # The assistant's module: its words and facts first; then its widgets.
  ivukit/facts ivukit/wording ivukit/personas ivukit/voice ivukit/cast ivukit/brain ivukit/orb ivukit/engineform ivukit/chat ivukit/assistantsettings ivukit/console ivukit/daybrief ivukit/crewboard ivukit-ui/cast ivukit-ui/orb ivukit-ui/engineform ivukit-ui/chat ivukit-ui/assistantsettings ivukit-ui/console ivukit-ui/nebula ivukit-ui/crewboard
  # The outward clients, over the foundation's one HTTP client.
  ivuoutbound/http ivuoutbound/providers
  # The updater's module, over the same client.
  appupdate/updater appupdate/signalpost
  # The application's layers: the per-feature state objects, the services
  # that fill them, the hub that composes both, the screens, the shell.
  vantorel/state vantorel/services vantorel/hub vantorel/screens vantorel/shell)

# Known arrows from the foundation up into a feature, still to be removed.
# Each entry is "<area target>-><dependency target>"; an entry the tree no
# longer has is an error, so this list only shrinks. It is empty: keep it so.
set(VANTOREL_ALLOWED_UPWARD)

function(vantorel_check_area_deps)
  get_property(areas GLOBAL PROPERTY VANTOREL_ALL_AREAS)
  set(data "# Generated at configure time for CheckAreaDeps.cmake.\n")
  string(APPEND data "set(SOURCE_ROOT \"${PROJECT_SOURCE_DIR}/src\")\n")
  string(APPEND data "set(AREAS ${areas})\n")
  string(APPEND data "set(LOWER_LAYERS ${VANTOREL_LOWER_LAYERS})\n")
  string(APPEND data "set(FOUNDATION ${VANTOREL_FOUNDATION})\n")
  string(APPEND data "set(FEATURE_ORDER ${VANTOREL_FEATURE_ORDER})\n")
  string(APPEND data "set(ALLOWED_UPWARD ${VANTOREL_ALLOWED_UPWARD})\n")
  set(inputs)
  foreach(area IN LISTS areas)
    get_property(dir GLOBAL PROPERTY VANTOREL_AREA_DIR_${area})
    get_property(deps GLOBAL PROPERTY VANTOREL_AREA_DEPS_${area})
    string(APPEND data "set(DIR_${area} \"${dir}\")\nset(DEPS_${area} ${deps})\n")
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*.h" "${dir}/*.cpp" "${dir}/*.inc")
    list(APPEND inputs ${files})
  endforeach()
  set(data_file "${CMAKE_BINARY_DIR}/area_deps/areas.cmake")
  file(WRITE "${data_file}.new" "${data}")
  configure_file("${data_file}.new" "${data_file}" COPYONLY)

  set(script "${PROJECT_SOURCE_DIR}/cmake/CheckAreaDeps.cmake")
  set(stamp "${CMAKE_BINARY_DIR}/area_deps/checked.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DAREAS_FILE=${data_file}" -P "${script}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS "${script}" "${data_file}" ${inputs}
    COMMENT "Checking each area's DEPS against its includes"
    VERBATIM)
  add_custom_target(vantorel_area_deps ALL DEPENDS "${stamp}")
  if(VANTOREL_BUILD_TESTS)
    add_test(NAME area_deps COMMAND "${CMAKE_COMMAND}" "-DAREAS_FILE=${data_file}" -P "${script}")
    add_test(NAME area_deps_check
      COMMAND "${CMAKE_COMMAND}" "-DCHECK_SCRIPT=${script}" "-DWORK=${CMAKE_BINARY_DIR}/area_deps/check_work"
              -P "${PROJECT_SOURCE_DIR}/tests/cmake/area_deps_check.cmake")
    set_tests_properties(area_deps area_deps_check PROPERTIES LABELS plain)
  endif()
endfunction()
