#pragma once
#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "qevkit/directives/face/directive_board_snapshot.h"

class QVBoxLayout;

namespace qevkit {
class CopyPasteboard;
}

namespace qevkitui {
class VantorButton;
}

namespace vantorel {

// The directive board card: autonomous direction is on, whether the last
// scan could write its directives, and one card per directive with whom it
// is for, its stage track, what needs the user now, the agent's answer and
// two copy buttons. Draws the snapshot it is shown; reads no files. Object
// names: "autonomous-directive-board", "autonomous-directive-refused",
// "autonomous-directive-note", "autonomous-directive-<id>" per row, with
// "autonomous-directive-copy" and "autonomous-directive-copy-place" inside.
class DirectiveBoardView : public QWidget {
    Q_OBJECT
public:
    DirectiveBoardView(qevkit::CopyPasteboard& pasteboard, std::string home, QWidget* parent = nullptr);

    // Replaces what is shown; the copy marker stays.
    void show(const qevkit::DirectiveBoardSnapshot& snapshot);
    const std::optional<std::string>& copied() const { return copied_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* rowCard(const qevkit::DirectiveBoard::Row& row, qevkit::TimePoint now);
    QWidget* actions(const qevkit::DirectiveBoard::Row& row);
    void copy(const std::string& text, const std::string& marker);
    void label(const std::string& marker);
    void relabel();

    qevkit::CopyPasteboard& pasteboard_;
    std::string home_;
    std::optional<std::string> copied_;
    QWidget* refusal_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    struct CopyButton {
        qevkitui::VantorButton* button;
        std::string titleKey;
    };
    std::map<std::string, CopyButton> buttons_;  // by copy marker
};

}  // namespace vantorel
