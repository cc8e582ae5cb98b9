vantorel_area(DEPS foundation/core foundation/redaction review/records review/alerts review/seats review/status live/sessions live/collisions LIBS ICU::uc ICU::i18n)
