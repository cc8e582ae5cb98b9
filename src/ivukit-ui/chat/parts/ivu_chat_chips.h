#pragma once
#include <QLabel>
#include <QPushButton>

#include "ivukit/chat/model/ivu_place_ref.h"

namespace ivukitui {

// The severity word upper-cased in its rank's colour.
QLabel* ivuSeverityChip(const std::string& severity, QWidget* parent = nullptr);
// "file:line" in a monospaced face, selectable.
QLabel* ivuFileChip(const ivukit::IvuPlaceRef& place, QWidget* parent = nullptr);

// A small capsule button: lit while hovered and enabled.
class IvuActionChip : public QPushButton {
    Q_OBJECT
public:
    IvuActionChip(const QString& title, const QString& help, bool enabled, QWidget* parent = nullptr);
    bool lit() const { return hover_ && isEnabled(); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void restyle();
    bool hover_ = false;
};

}  // namespace ivukitui
