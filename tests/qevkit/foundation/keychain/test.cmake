# The failure table is checked against GIO's and libsecret's own error domains.
target_link_libraries(${test_target} PRIVATE vantorel_libsecret)
