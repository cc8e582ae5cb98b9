target_link_libraries(${test_target} PRIVATE LibArchive::LibArchive OpenSSL::Crypto)
