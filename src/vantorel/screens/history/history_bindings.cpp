/*
 * Builds and refreshes the project picker and search field used by history screens, sending user
 * edits into AppState and reading state back into the widgets. The builders connect the signals
 * once. The show functions redraw from sessionHistory(): the picker's signals are blocked while it
 * refills, and the field is written only when its text differs.
 */
#include "vantorel/screens/history/history_bindings.h"

#include <QComboBox>
#include <QLineEdit>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/history/views/split_view_model.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/history/history_widgets.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/state/history/session_history_state.h"

namespace vantorel {

QComboBox* historyProjectPicker(AppState& state, const char* name) {
    auto* picker = new QComboBox;
    picker->setObjectName(name);
    // activated fires only on a user choice, not on setCurrentIndex in showHistoryProjects. An
    // empty item value means all projects and clears the selection directly on the state; any
    // other value goes through the service.
    QObject::connect(picker, &QComboBox::activated, picker, [&state, picker](int index) {
        const std::string project = picker->itemData(index).toString().toStdString();
        if (project.empty()) {
            state.sessionHistory().setSelectedProject(std::nullopt);
            return;
        }
        state.historyService().selectProject(project);
    });
    return picker;
}

QLineEdit* historySearchField(AppState& state, const char* name) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setFrame(false);
    field->setFont(qevkitui::kitFont(12));
    followHistoryInk(field);
    // textEdited fires only on typing, so setText in showHistorySearch doesn't feed back into the
    // state. Return runs the search.
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [&state](const QString& text) { state.sessionHistory().setSearchTerm(text.toStdString()); });
    QObject::connect(field, &QLineEdit::returnPressed, field, [&state] { state.historyService().runSearch(); });
    return field;
}

void showHistoryProjects(QComboBox& picker, AppState& state, const std::string& emptyLabel) {
    const auto& history = state.sessionHistory();
    const QSignalBlocker block(&picker);
    picker.clear();
    for (const auto& choice : qevkit::history::projectChoices(history.projects(), emptyLabel))
        picker.addItem(QString::fromStdString(choice.label), QString::fromStdString(choice.value));
    // With no selected project the first item is chosen; a selected project missing from the items
    // gives −1 from findData, which is clamped to 0.
    const int at = history.selectedProject() ? picker.findData(QString::fromStdString(*history.selectedProject())) : 0;
    picker.setCurrentIndex(std::max(at, 0));
}

void showHistorySearch(QLineEdit& field, AppState& state, const char* allProjectsKey) {
    const auto& history = state.sessionHistory();
    // The text is written only when it differs, so a refresh while typing doesn't move the cursor.
    if (field.text().toStdString() != history.searchTerm()) field.setText(QString::fromStdString(history.searchTerm()));
    field.setPlaceholderText(
        QString::fromStdString(qevkit::history::searchPlaceholder(history.selectedProject(), allProjectsKey)));
}

void clearHistorySearch(AppState& state) {
    auto& history = state.sessionHistory();
    history.setSearchTerm("");
    // After the term is cleared, the current project is selected again through the service; with
    // no project selected, only the term is cleared.
    if (history.selectedProject()) state.historyService().selectProject(*history.selectedProject());
}

}  // namespace vantorel
