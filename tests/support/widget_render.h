#pragma once
#include <string>

#include <QString>
class QWidget;

namespace testsupport {

// Renders a widget to <build>/renders/<name>.png so a person can look at
// what a view shows; returns the file's path. The test fails when nothing
// was drawn or the file was not written or is empty.
std::string renderToPng(QWidget& widget, const std::string& name);
// The same at the size the test gave the widget (the one above fits a
// window to the offscreen desktop, narrower than a wide screen is meant for).
std::string renderAtOwnSize(QWidget& widget, const std::string& name);
// Where a render named `name` goes (<build>/renders/<name>.png), the folder
// made; for tests that grab a widget themselves.
QString renderPath(const std::string& name);

}  // namespace testsupport
