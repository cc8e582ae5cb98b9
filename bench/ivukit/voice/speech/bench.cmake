pkg_check_modules(BENCH_ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
target_link_libraries(${bench_target} PRIVATE PkgConfig::BENCH_ESPEAK_NG vantorel_build_places qevkit_foundation_core)
add_dependencies(${bench_target} ivu-voiced vantorel_prefix_resources)
