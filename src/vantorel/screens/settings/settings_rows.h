#pragma once
#include <string>

#include <QWidget>

#include "qevkit/settings/catalog/settings_repo_row.h"

class QCheckBox;
class QLayout;
class QVBoxLayout;

namespace qevkitui {
class KitText;
}

namespace vantorel {

// The card that frames every settings section: the content padded by
// `padding` on all edges, full width, on the raised panel colour with a
// 1-point border and corners of radius 10.
class SettingsRecordCard : public QWidget {
    Q_OBJECT
public:
    SettingsRecordCard(int padding, QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
};

// A title that wraps as far as it needs, then a small switch. The switch
// is named `identifier`, read out as the title; what a change stores is the
// caller's (connect to `toggled`).
class SettingsSwitchRow : public QWidget {
    Q_OBJECT
public:
    SettingsSwitchRow(const QString& title, bool on, const QString& identifier, QWidget* parent = nullptr);
    QCheckBox* toggle() const { return switch_; }
    bool isOn() const;
    // Shows a stored value without emitting `toggled`.
    void showOn(bool on);

signals:
    void toggled(bool on);

private:
    QCheckBox* switch_;
};

// An 8-point dot for a watch root's standing: a hollow ring for never
// reviewed, filled otherwise; read out as the standing's word.
class RepoStandingDot : public QWidget {
    Q_OBJECT
public:
    explicit RepoStandingDot(qevkit::SettingsRepoRow::Standing standing, QWidget* parent = nullptr);
    qevkit::SettingsRepoRow::Standing standing() const { return standing_; }
    QSize sizeHint() const override { return {8, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::SettingsRepoRow::Standing standing_;
};

namespace settingsui {

// A section of a tab: the overline with `title`, 10 points above a card
// with 16 points of inset around `content`. Named `name` when given.
QWidget* section(const std::string& title, QWidget* content, const char* name = nullptr);
// A column for a card's rows, `spacing` apart, no margins.
QVBoxLayout* column(QWidget* owner, int spacing = 10);
// Body text in ink (or muted), wrapping.
qevkitui::KitText* body(const std::string& text, const char* name = nullptr);
qevkitui::KitText* muted(const std::string& text, const char* name = nullptr);
// A row title (13 points, semibold, ink) over its explanation (muted,
// wrapping; none when empty), then `control` at the top right.
QWidget* titledRow(const std::string& title, const std::string& detail, QWidget* control);
// An action's outcome under its control: a note in small mono, positive
// colour; an error in the alert colour. Hidden while empty.
qevkitui::KitText* outcome(const char* name);
void showOutcome(qevkitui::KitText* line, const std::optional<std::string>& note,
                 const std::optional<std::string>& error);
// Empties a layout that is drawn again: its widgets leave the widget tree
// at once (so no search finds them) and are deleted once control returns.
void clear(QLayout* layout);
// The localised text of a key as a QString.
QString words(const std::string& key);

}  // namespace settingsui

}  // namespace vantorel
