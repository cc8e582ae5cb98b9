vantorel_area(DEPS foundation/l10n crew/model crew/store crew/brief crew/drafting)
