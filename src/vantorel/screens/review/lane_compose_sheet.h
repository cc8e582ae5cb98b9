#pragma once
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qevkitui {
class KitText;
class VantorButton;
}  // namespace qevkitui

namespace vantorel {

// The sheet that writes one message into an agent lane: the lane in its
// title, an editable subject and body, the outcome of the last send, and
// Cancel (Escape) and Send (Return; off while the subject is empty). Object
// names: "lanebus-compose-sheet", "lanebus-subject", "lanebus-body",
// "lanebus-note", "lanebus-cancel", "lanebus-send", and "lanebus-lane-picker"
// when the lane asked for is not on the bus.
class LaneComposeSheet : public QDialog {
    Q_OBJECT
public:
    struct Content {
        std::string lane;
        std::string subject;
        std::string body;
        std::optional<std::string> note;
        bool sent = false;
        // Set when no lane bus is part of the application: the sheet says so
        // and cannot send.
        std::optional<std::string> unavailable;
        // The lanes the bus accepts now; when the lane asked for is not one
        // of them, the sheet offers these instead. None: not checked.
        std::optional<std::vector<std::string>> lanes;
    };
    LaneComposeSheet(const Content& content, QWidget* parent = nullptr);

    void setOutcome(const std::optional<std::string>& note, bool sent);
    std::string subject() const;
    std::string body() const;
    // The lane the message goes to: the one asked for, or the one chosen.
    std::string lane() const;
    bool canSend() const;

signals:
    void sendRequested();
    void cancelRequested();
    void textsEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncSend();
    // The title names the lane that Send would reach: the picked one once
    // the user chose, and the asked-for one's warning only until then.
    void syncLane();

    bool available_;
    std::string lane_;
    QComboBox* lanePicker_ = nullptr;
    qevkitui::KitText* title_;
    QLineEdit* subject_;
    QPlainTextEdit* body_;
    qevkitui::KitText* note_;
    qevkitui::VantorButton* send_;
};

}  // namespace vantorel
