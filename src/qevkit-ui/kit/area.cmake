vantorel_area(kit QT DEPS qevkit_design qevkit_l10n qevkit_settings qevkit_core LIBS Qt6::DBus)
