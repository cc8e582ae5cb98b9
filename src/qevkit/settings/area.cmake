vantorel_area(settings DEPS core files l10n providers)
