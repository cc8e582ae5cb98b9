vantorel_area(DEPS wording/speech facts/sheet qevkit_foundation_core
              qevkit_foundation_files qevkit_team_cloud qevkit_foundation_l10n LIBS OpenSSL::Crypto ICU::uc
              nlohmann_json::nlohmann_json)
