vantorel_area(DEPS brain/router brain/checks wording/gates wording/words
              facts/model qevkit_review_seats qevkit_foundation_core qevkit_foundation_l10n
              LIBS ICU::uc ICU::i18n nlohmann_json::nlohmann_json)
