vantorel_area(DEPS brain/router brain/checks wording/gates wording/words wording/said wording/spoken facts/sheet
              facts/model qevkit_review_seats qevkit_foundation_core qevkit_foundation_l10n
              qevkit_foundation_settings LIBS ICU::uc ICU::i18n nlohmann_json::nlohmann_json)
