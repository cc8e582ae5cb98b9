#pragma once
#include <string>

class QWidget;

namespace testsupport {

// Renders a widget to <build>/renders/<name>.png so a person can look at
// what a view shows; returns the file's path.
std::string renderToPng(QWidget& widget, const std::string& name);

}  // namespace testsupport
