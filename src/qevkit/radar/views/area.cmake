vantorel_area(DEPS foundation/core foundation/l10n foundation/design radar/index radar/rows radar/store review/verdicts review/seats
              connectors/catalog LIBS ICU::uc ICU::i18n)
