vantorel_area(DEPS wording/gates wording/words facts/sheet qevkit_foundation_core qevkit_foundation_files
              qevkit_foundation_l10n LIBS nlohmann_json::nlohmann_json ICU::uc ICU::i18n)
