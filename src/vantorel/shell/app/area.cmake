vantorel_area(QT DEPS vantorel_state_history vantorel_services_history vantorel_screens_findings vantorel_shell_window vantorel_shell_routes vantorel_shell_bridge vantorel_state_navigation vantorel_state_continuity vantorel_hub vantorel_state_activity vantorel_state_alerts vantorel_state_live vantorel_state_reviews vantorel_services_scheduling vantorel_services_notifications vantorel_services_surfaces vantorel_services_teamcloud vantorel_screens_surfacehealth qevkit_notifications_desk qevkit_foundation_core qevkit_foundation_defaults qevkit_foundation_design qevkit_foundation_settings qevkit_shared_settings qevkit_providers_catalog qevkit_foundation_l10n qevkit_review_config qevkit_runtime_buildprobe vantorel_screens_menubar vantorel_services_export vantorel_services_continuity vantorel_state_exports qevkit_ui_kit vantorel_services_directives vantorel_services_neighbours vantorel_state_bylaw vantorel_services_bylaw vantorel_screens_bylaw vantorel_screens_decisions vantorel_services_appupdate vantorel_screens_signals vantorel_screens_overview vantorel_services_vault vantorel_state_decisions vantorel_screens_onboarding vantorel_screens_settings vantorel_screens_updates vantorel_screens_vault vantorel_services_opening vantorel_state_settings vantorel_state_configuration appupdate_updater_feed ivukit_ui_assistantsettings_form vantorel_services_ivuhistory LIBS Qt6::DBus)
# Only the start-up reads the version; the area's other sources share their
# feature's unity batches.
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/vantorel_app.cpp" PROPERTIES
  COMPILE_DEFINITIONS VANTOREL_VERSION="${PROJECT_VERSION}")
# The version facts from git, in one generated source: refreshed on every
# build but rewritten only when they changed, and on no compile line, so the
# other sources compile alike in every clone and at every commit.
set(vantorel_build_facts "${CMAKE_CURRENT_BINARY_DIR}/generated/vantorel_build_facts.cpp")
set(vantorel_build_facts_write -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${vantorel_build_facts}
    -P ${PROJECT_SOURCE_DIR}/cmake/VantorelBuildFactsWrite.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} ${vantorel_build_facts_write})
add_custom_target(vantorel_build_facts COMMAND ${CMAKE_COMMAND} ${vantorel_build_facts_write}
                  BYPRODUCTS ${vantorel_build_facts} VERBATIM)
set_source_files_properties(${vantorel_build_facts} PROPERTIES GENERATED TRUE SKIP_UNITY_BUILD_INCLUSION ON)
target_sources(vantorel_shell_app PRIVATE ${vantorel_build_facts})
add_dependencies(vantorel_shell_app vantorel_build_facts)
