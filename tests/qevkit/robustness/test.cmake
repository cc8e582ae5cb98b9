target_link_libraries(${test_target} PRIVATE qevkit_review_records qevkit_review_verdicts qevkit_foundation_settings qevkit_shared_settings qevkit_review_config
                      qevkit_providers_catalog qevkit_foundation_defaults qevkit_foundation_l10n qevkit_review_lexicon qevkit_review_workerenv
                      qevkit_live_project qevkit_live_readers qevkit_review_repoconfig
                      qevkit_review_status qevkit_review_plain qevkit_foundation_discovery)

# These tests feed every reader thousands of mutated documents through the
# JSON library's templates, which run in the test's own code: unoptimised
# they take minutes under the sanitizers, so this one program stays at -O1
# and, its flags differing from its family's, parses the headers itself.
target_compile_options(${test_target} PRIVATE "$<$<CONFIG:RelWithDebInfo,Release,Sanitize>:-O1>")
set_target_properties(${test_target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
