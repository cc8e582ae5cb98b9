vantorel_area(DEPS personas/cast wording/gates wording/said wording/spoken wording/words wording/speakability
              facts/model qevkit_review_plain qevkit_review_records qevkit_review_seats qevkit_foundation_l10n
              qevkit_foundation_settings qevkit_foundation_core qevkit_foundation_files LIBS ICU::uc ICU::i18n)
