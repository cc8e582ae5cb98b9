#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "qevkit/settings/catalog/settings_tab.h"
#include "vantorel/screens/settings/settings_context.h"

class QScrollArea;
class QVBoxLayout;

namespace qevkitui {
class KitText;
}

namespace vantorel {

class SettingsTabRow;

// The settings window: a header with the row of ten tabs, then, scrolling,
// the selected tab's lead and content. Not modal, at least 1000 by 720,
// titled after its tab. On each appearance it takes the pending tab
// request; while shown it follows every request. Object name
// "settings-window".
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(SettingsContext context, qevkit::SettingsTab tab = qevkit::SettingsTab::review,
                   QWidget* parent = nullptr);
    ~SettingsWindow() override;

    qevkit::SettingsTab tab() const { return tab_; }
    void selectTab(qevkit::SettingsTab tab);
    SettingsViewStore& view() { return *view_; }
    SettingsContext& context() { return context_; }
    // The selected tab's content.
    QWidget* content() const { return content_; }

    static constexpr int kMinimumWidth = 1000;
    static constexpr int kMinimumHeight = 720;

signals:
    void tabChanged(qevkit::SettingsTab tab);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showContent();
    void onAppear();
    void watchConfiguration();
    void discoverSuggestions();
    // Where the operator key is found, away from the GUI thread.
    void checkOperatorKey();

    SettingsContext context_;
    qevkit::SettingsTab tab_;
    std::unique_ptr<SettingsViewStore> view_;
    SettingsTabRow* tabRow_ = nullptr;
    qevkitui::KitText* lead_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QWidget* content_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    bool shown_ = false;
    // The appearance under way; an older one's answers are dropped.
    int appearance_ = 0;
    // The key check under way; an older one's answer is dropped.
    std::uint64_t keyChecks_ = 0;
    std::vector<std::string> suggestedFor_;
    std::string nodeOverride_;
    std::string kestruneOverride_;
    std::uint64_t l10nListener_ = 0;
};

}  // namespace vantorel
