#pragma once
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

#include "vantorel/screens/bylaw/bylaw_screen_model.h"

class QDialog;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace qevkitui {
class Badge;
class KitText;
class VantorButton;
class VantorChipTabBar;
}  // namespace qevkitui

namespace vantorel {

// The bylaw destination: the header (title, reach badge, primary action,
// Actions menu), the what-is-this and advisory strips, the pane picker, the
// feedback line and the effective, reach and doctor panes, with the preview
// sheet and the three confirmations. A thin view: everything it shows comes
// from the model, and every control calls one of the model's operations.
// Object names are the screen's element names ("bylaw-view",
// "bylaw-reach-badge", "bylaw-reach-row-claudeGlobal", ...).
class BylawView : public QWidget {
    Q_OBJECT
public:
    explicit BylawView(BylawScreenModel& model, QWidget* parent = nullptr);
    ~BylawView() override;

    // Draws the model again (the model calls it after every change).
    void sync();
    // A destination of the main window: about the room it has there.
    QSize sizeHint() const override { return {980, 720}; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader();
    void syncHeader();
    void syncStrips();
    void syncReachPane();
    void syncEffectivePane();
    void syncDoctorPane();
    void syncDialogs();
    QWidget* makeDeviceCard();
    QWidget* makeEffectiveTail();
    void syncDeviceCard();

    BylawScreenModel& model_;
    bool syncing_ = false;
    bool syncQueued_ = false;
    qevkitui::Badge* badge_ = nullptr;
    QWidget* badgeHolder_ = nullptr;
    qevkitui::VantorButton* primary_ = nullptr;
    QWidget* primaryHolder_ = nullptr;
    qevkitui::VantorButton* secondary_ = nullptr;
    QWidget* whatIsThisBody_ = nullptr;
    QWidget* advisoryHolder_ = nullptr;
    qevkitui::VantorChipTabBar* picker_ = nullptr;
    QWidget* feedbackStrip_ = nullptr;
    QStackedWidget* panes_ = nullptr;
    QScrollArea* reachScroll_ = nullptr;
    QScrollArea* effectiveScroll_ = nullptr;
    QScrollArea* doctorScroll_ = nullptr;
    QWidget* effectiveDynamic_ = nullptr;
    QWidget* deviceCard_ = nullptr;
    QWidget* deviceDirtyRow_ = nullptr;
    qevkitui::KitText* deviceLine_ = nullptr;
    qevkitui::KitText* deviceTitle_ = nullptr;
    QWidget* editor_ = nullptr;
    QLineEdit* titleEdit_ = nullptr;
    QLineEdit* versionEdit_ = nullptr;
    QPlainTextEdit* bodyEdit_ = nullptr;
    QWidget* autoRepair_ = nullptr;
    qevkitui::VantorButton* saveDevice_ = nullptr;
    qevkitui::VantorButton* seedEmpty_ = nullptr;
    QWidget* editorToggle_ = nullptr;
    QWidget* effectiveTail_ = nullptr;
    qevkitui::KitText* effectiveLine_ = nullptr;
    qevkitui::KitText* effectiveBody_ = nullptr;
    // The layers the effective pane's cards were drawn for: drawn again only
    // when they change, so typing does not rebuild what lies above the editor.
    std::optional<std::optional<qevkit::BylawLayerSnapshot>> cardsEnterprise_;
    std::optional<qevkit::BylawLayerSnapshot> cardsGroup_;
    // The device fields as the model last gave them to the editor or took
    // them from it. The editor owns its text: only a change the model made
    // itself (a blueprint, a reset, a discard) is written into it, never the
    // model's copy of what was typed, which may lag the keys.
    std::string titleShown_;
    std::string versionShown_;
    std::string bodyShown_;
    QPointer<QMessageBox> resetDialog_;
    QPointer<QMessageBox> disableDialog_;
    QPointer<QMessageBox> unsavedDialog_;
    QPointer<QDialog> previewSheet_;
};

}  // namespace vantorel
