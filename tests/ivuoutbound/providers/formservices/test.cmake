target_link_libraries(${test_target} PRIVATE vantorel_libsecret ivukit_engineform_copy)
