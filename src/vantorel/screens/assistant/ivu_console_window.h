#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "ivukit/chat/places/ivu_place_action.h"

class QDialog;
class QLabel;

namespace qevkit {
class CopyPasteboard;
}

namespace ivukitui {
class IvuChatHeader;
class IvuChatVoice;
class IvuConversationView;
class IvuPanelHosting;
}  // namespace ivukitui

namespace vantorel {

class IvuConsole;
class IvuConsoleStage;
class IvuStateChip;

// What the settings sheet offers beyond its own switches.
struct IvuConsoleSheetActions {
    std::function<void()> compareVoices;
    std::function<void()> allSettings;
    std::function<void()> engineSettings;
};

// The sheets the assistant window presents, each made afresh when it opens;
// `done` closes it. A sheet without a maker is not offered.
struct IvuConsoleSheets {
    using Make = std::function<QWidget*(std::function<void()> done)>;
    Make consent;
    Make day;
    // The button beside the state chip that opens the day sheet; `action`
    // opens it.
    std::function<QWidget*(std::function<void()> action)> dayButton;
    Make compareVoices;
    std::function<QWidget*(IvuConsoleSheetActions actions, std::function<void()> done)> settings;
};

struct IvuConsoleWindowParts {
    // The process's console, when it has started.
    std::function<IvuConsole*()> console;
    IvuConsoleSheets sheets;
    // Opens the application's settings window and brings it forward.
    std::function<void()> openSettings;
    // The same on its AI-engine tab; none: as `openSettings`.
    std::function<void()> openEngineSettings;
    // The composer's footnote, read when a chat is made and each time the
    // window shows; none: the fixed line.
    std::function<QString()> footnote;
    ivukit::IvuPlaceOpener opener;
    qevkit::CopyPasteboard* pasteboard = nullptr;
    // The chat's voice; none: the console's voice runtime.
    std::function<std::unique_ptr<ivukitui::IvuChatVoice>(IvuConsole&)> voice;
    std::optional<bool> reduceMotion;
};

// The assistant with its header, state chip and day button above the
// conversation, on the night surface, and the sheets it presents. The
// microphone-consent and compare-voices flags belong to the console and
// outlive the view; the settings and day flags are the view's own.
class IvuConsoleView : public QWidget {
    Q_OBJECT
public:
    IvuConsoleView(IvuConsole& console, const IvuConsoleWindowParts& parts, QWidget* parent = nullptr);
    ~IvuConsoleView() override;

    bool showingSettings() const { return settingsSheet_ != nullptr; }
    bool showingDay() const { return daySheet_ != nullptr; }
    void setShowingSettings(bool showing);
    void setShowingDay(bool showing);
    // The settings sheet's actions: compare voices closes it and opens the
    // comparison 0.3 seconds later; all settings closes it and opens the
    // settings window, engine settings the same on its AI-engine tab.
    void compareVoices();
    void allSettings();
    void engineSettings();

    // The console's one panel host.
    ivukitui::IvuPanelHosting& hosting() const { return *hosting_; }
    IvuStateChip* chip() const { return chip_; }
    // Beside the conversation from this width on; none without a voice.
    static constexpr int kStageBesideWidth = 760;
    IvuConsoleStage* stage() const { return stage_; }
    ivukitui::IvuChatHeader* header() const { return header_; }
    ivukitui::IvuConversationView* conversation() const { return conversation_; }
    QDialog* consentSheet() const { return consentSheet_; }
    QDialog* compareSheet() const { return compareSheet_; }
    QDialog* settingsSheet() const { return settingsSheet_; }
    QDialog* daySheet() const { return daySheet_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QDialog* present(QWidget* content, const char* name, std::function<void()> closed);
    void followConsent(bool showing);
    void followComparing(bool comparing);

    QPointer<IvuConsole> console_;
    IvuConsoleWindowParts parts_;
    ivukitui::IvuPanelHosting* hosting_ = nullptr;
    std::unique_ptr<ivukitui::IvuChatVoice> voice_;
    IvuStateChip* chip_ = nullptr;
    IvuConsoleStage* stage_ = nullptr;
    ivukitui::IvuChatHeader* header_ = nullptr;
    ivukitui::IvuConversationView* conversation_ = nullptr;
    QPointer<QDialog> consentSheet_;
    QPointer<QDialog> compareSheet_;
    QPointer<QDialog> settingsSheet_;
    QPointer<QDialog> daySheet_;
};

// The assistant's top-level window: the console view once the console has
// started (looked at again each time the window shows), else the line that
// says it has not. Opens at 440 by 640, never smaller than 400 by 560.
class IvuConsoleWindow : public QWidget {
    Q_OBJECT
public:
    explicit IvuConsoleWindow(IvuConsoleWindowParts parts, QWidget* parent = nullptr);

    IvuConsoleView* view() const { return view_; }
    // Shows the console view when the console is there now.
    void evaluate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    IvuConsoleWindowParts parts_;
    QLabel* notStarted_ = nullptr;
    IvuConsoleView* view_ = nullptr;
};

}  // namespace vantorel
