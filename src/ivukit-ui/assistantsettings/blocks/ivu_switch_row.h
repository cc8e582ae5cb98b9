#pragma once
#include <QWidget>
#include <functional>
#include <string>

class QCheckBox;

namespace ivukitui {

// A row's words: the title at 13 points over a second line at 11, muted,
// wrapping to every line it needs.
QWidget* ivuRowWords(const std::string& title, const std::string& sub, const char* titleId, const char* subId);

// A title and a second line with a switch at the trailing edge. Shows
// `isOn` and hands a flip to `set`; the caller owns the value and rebuilds
// the row when it changes. A disabled row is drawn at 60 % and still shows
// its value.
class IvuSwitchRow final : public QWidget {
    Q_OBJECT
public:
    IvuSwitchRow(const std::string& title, const std::string& sub, bool isOn, std::function<void(bool)> set,
                 bool enabled, const std::string& id, QWidget* parent = nullptr);

    QCheckBox* toggle() const { return toggle_; }

private:
    QCheckBox* toggle_;
};

}  // namespace ivukitui
