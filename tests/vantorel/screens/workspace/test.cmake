target_link_libraries(${test_target} PRIVATE vantorel_hub vantorel_services_scheduling vantorel_screens_workspace
                      vantorel_screens_findings qevkit_ui_kit)
