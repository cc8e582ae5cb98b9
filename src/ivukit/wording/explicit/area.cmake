vantorel_area(DEPS wording/speech wording/gates facts/sheet qevkit_review_seats qevkit_foundation_core
              qevkit_foundation_files qevkit_foundation_keychain qevkit_foundation_l10n LIBS OpenSSL::Crypto ICU::uc
              nlohmann_json::nlohmann_json)
