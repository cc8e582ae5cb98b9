#pragma once
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/decisions/registry/decision_registry.h"
#include "vantorel/state/decisions/decisions_state.h"

class QLabel;
class QLineEdit;
class QSpinBox;
class QComboBox;
class QCheckBox;
class QDateEdit;
class QTimer;
class QVBoxLayout;
class QHBoxLayout;

namespace qevkitui {
class KitText;
class VantorButton;
}  // namespace qevkitui

namespace vantorel {

// Supersede or defer one decision with a reason (and, to defer, the days
// until it returns). Save stays disabled while the reason is blank.
class CloseDecisionSheet : public QDialog {
    Q_OBJECT
public:
    enum class Intent { supersede, deferral };
    CloseDecisionSheet(const qevkit::DecisionRecord& decision, Intent intent,
                       std::function<void(const std::string& reason, int days)> onSave, QWidget* parent = nullptr);

private:
    QLineEdit* reason_;
    QSpinBox* days_ = nullptr;
    qevkitui::VantorButton* save_;
};

// A new acceptance check for one decision, with a live preview of what the
// repository says right now; a check that could not run cannot be saved.
class AttachCheckSheet : public QDialog {
    Q_OBJECT
public:
    using Preview = std::function<void(const qevkit::AcceptanceCheck&, std::function<void(qevkit::DriftEvaluation)>)>;
    AttachCheckSheet(const qevkit::DecisionRecord& decision, Preview preview,
                     std::function<void(const qevkit::AcceptanceCheck&)> onSave, QWidget* parent = nullptr);

    qevkit::AcceptanceCheck check() const;
    const std::optional<qevkit::DriftEvaluation>& preview() const { return previewed_; }

private:
    void inputsChanged();
    void runPreview();
    void showPreview();

    Preview previewer_;
    QComboBox* kind_;
    qevkitui::KitText* example_;
    QLabel* subjectLabel_;
    QLineEdit* subject_;
    QWidget* scopeGroup_;
    QLineEdit* scope_;
    QCheckBox* polarity_;
    QHBoxLayout* previewRow_;
    QLabel* previewLine_;
    QWidget* badge_ = nullptr;
    qevkitui::VantorButton* save_;
    QTimer* debounce_;
    std::optional<qevkit::DriftEvaluation> previewed_;
    bool previewing_ = false;
    int generation_ = 0;
};

// A decision recorded by hand: one sentence, the repository, the day and
// an optional document. Record stays disabled while a problem stands; a
// failed write keeps the words and offers "Try again".
class RecordDecisionSheet : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        std::function<qevkit::DecisionRegistry()> registry;
        std::function<void(std::function<void(std::vector<std::string>)>)> loadRepoRoots;
        std::function<DecisionsState::RecordOutcome(const qevkit::RecordDecisionForm&)> record;
        std::function<void(const std::string& id)> openExisting;
        qevkit::TimePoint now;
        std::string home;
    };
    explicit RecordDecisionSheet(Hooks hooks, QWidget* parent = nullptr);

    qevkit::RecordDecisionForm form() const;
    bool failed() const { return failed_; }

private:
    void validate();
    void record();
    void setRoots(const std::vector<std::string>& roots);

    Hooks hooks_;
    QLineEdit* title_;
    qevkitui::KitText* titleMessage_;
    QWidget* openExisting_;
    QComboBox* repo_;
    qevkitui::KitText* noRepo_;
    QDateEdit* decidedOn_;
    QLineEdit* doc_;
    qevkitui::KitText* docMessage_;
    QWidget* note_;
    qevkitui::VantorButton* save_;
    std::optional<std::string> existingId_;
    bool failed_ = false;
};

}  // namespace vantorel
