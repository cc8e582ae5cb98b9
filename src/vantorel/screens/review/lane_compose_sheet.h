#pragma once
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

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
// "lanebus-note", "lanebus-cancel", "lanebus-send".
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
    };
    LaneComposeSheet(const Content& content, QWidget* parent = nullptr);

    void setOutcome(const std::optional<std::string>& note, bool sent);
    std::string subject() const;
    std::string body() const;
    bool canSend() const;

signals:
    void sendRequested();
    void cancelRequested();
    void textsEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncSend();

    bool available_;
    QLineEdit* subject_;
    QPlainTextEdit* body_;
    qevkitui::KitText* note_;
    qevkitui::VantorButton* send_;
};

}  // namespace vantorel
