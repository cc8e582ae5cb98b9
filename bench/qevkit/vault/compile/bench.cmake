target_link_libraries(${bench_target} PRIVATE qevkit_vault_lint)
