#pragma once
#include <string>

class QComboBox;
class QLineEdit;

namespace vantorel {

class AppState;

// The project picker and the search field the evidence lens and the tray's
// list share, bound to the hub: picking the empty choice only forgets the
// selected project; picking a project lists it; typing sets the search
// term; Return searches.
QComboBox* historyProjectPicker(AppState& state, const char* name);
QLineEdit* historySearchField(AppState& state, const char* name);
// The picker's choices and selection, from the hub's projects.
void showHistoryProjects(QComboBox& picker, AppState& state, const std::string& emptyLabel);
// The field's text (when it differs) and placeholder, from the hub.
void showHistorySearch(QLineEdit& field, AppState& state, const char* allProjectsKey);
// Empties the search; with a project selected, lists that project again.
void clearHistorySearch(AppState& state);

}  // namespace vantorel
