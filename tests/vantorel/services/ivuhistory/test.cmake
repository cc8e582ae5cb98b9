target_link_libraries(${test_target} PRIVATE Qt6::DBus ivukit_brain_keeping ivukit_assistantsettings_form)
