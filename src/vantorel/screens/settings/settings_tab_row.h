#pragma once
#include <vector>

#include <QAbstractButton>
#include <QWidget>

#include "qevkit/settings/catalog/settings_tab.h"

namespace vantorel {

// One tab's button: its symbol over its title, ink when selected and muted
// otherwise, the selected one on a raised rounded plate. Named
// "settings-tab-<raw>", read out as "Settings: <title>".
class SettingsTabButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsTabButton(qevkit::SettingsTab tab, QWidget* parent = nullptr);
    qevkit::SettingsTab tab() const { return tab_; }
    // Takes the title again (language, tone or assistant name changed).
    void retitle();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    qevkit::SettingsTab tab_;
    // The focus ring shows only for focus the keyboard moved here.
    bool keyboardFocus_ = false;
};

// The header's row of the ten tab buttons, 4 points apart, at its ideal
// size. A click selects the button's tab (the selected one again too).
class SettingsTabRow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsTabRow(qevkit::SettingsTab selection, QWidget* parent = nullptr);
    qevkit::SettingsTab selection() const { return selection_; }
    void setSelection(qevkit::SettingsTab tab);
    SettingsTabButton* button(qevkit::SettingsTab tab) const;
    void retitle();

signals:
    void tabClicked(qevkit::SettingsTab tab);

private:
    qevkit::SettingsTab selection_;
    std::vector<SettingsTabButton*> buttons_;
};

}  // namespace vantorel
