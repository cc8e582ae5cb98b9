vantorel_area(QT DEPS vantorel_hub state/history state/navigation services/history services/opening
  qevkit_history_records qevkit_history_views qevkit_export_payload
  qevkit_foundation_design qevkit_ui_kit)
