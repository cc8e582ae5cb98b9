#pragma once
#include <QWidget>

namespace vantorel {

// The assistant tab and the AI-engine tab until their forms exist: a
// design-kit placeholder that says what will be set here.
QWidget* makeAssistantTabPlaceholder();
QWidget* makeEngineTabPlaceholder();

}  // namespace vantorel
