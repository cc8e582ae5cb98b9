#pragma once
#include <QWidget>
#include <functional>

#include "qevkit/review/config/qev_config.h"

class QComboBox;
class QLineEdit;

namespace qevkitui {
class Dot;
class KitText;
}  // namespace qevkitui

namespace vantorel {

class ReviewSettingsSession;

struct ModelPaneValues {
    qevkit::QevConfig config;
    bool operatorKeyFound = false;  // a provider key in the operator's key files; never which
};

// The model pane: which provider and model each review scope uses, the
// name of the variable that holds the provider key and the local model
// server's address, all passed on to the review worker's per-repository
// configuration on Save. It never shows or keeps a key.
//
// Object names: "qev-provider", "qev-model-last-work",
// "qev-model-last-commit", "qev-model-last-wave", "qev-openrouter-key-env",
// "qev-ollama-base-url", "qev-operator-key-status" (parts "dot", "text"),
// and the save block's.
class ModelPane : public QWidget {
    Q_OBJECT
public:
    ModelPane(ReviewSettingsSession& session, std::function<void(qevkit::QevConfig)> edit, QWidget* parent = nullptr);
    void setValues(const ModelPaneValues& values);

private:
    void edit(const std::function<void(qevkit::QevConfig&)>& change);

    std::function<void(qevkit::QevConfig)> onEdit_;
    qevkit::QevConfig config_;
    QComboBox* provider_;
    QLineEdit* models_[3];
    QLineEdit* keyEnv_;
    QLineEdit* ollama_;
    qevkitui::Dot* keyDot_;
    qevkitui::KitText* keyText_;
};

}  // namespace vantorel
