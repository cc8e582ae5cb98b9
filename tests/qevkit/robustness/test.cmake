target_link_libraries(${test_target} PRIVATE qevkit_review qevkit_verdicts qevkit_settings qevkit_reviewconfig
                      qevkit_providers qevkit_defaults qevkit_l10n qevkit_lexicon qevkit_workerenv
                      qevkit_continuity qevkit_live qevkit_repoconfig
                      qevkit_reviewstatus qevkit_plain qevkit_discovery)
