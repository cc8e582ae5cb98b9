vantorel_area(QT DEPS vantorel_hub state/bylaw state/navigation state/team services/opening
  qevkit_bylaw_cloud qevkit_bylaw_crew qevkit_bylaw_install qevkit_crew_store qevkit_bylaw_reach
  qevkit_bylaw_drift qevkit_foundation_core qevkit_foundation_design qevkit_foundation_l10n qevkit_team_enrolment qevkit_ui_kit
  LIBS ICU::uc ICU::i18n)
