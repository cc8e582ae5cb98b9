#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/findings/opening/finding_editor.h"
#include "qevkit/findings/opening/finding_open_plan.h"
#include "qevkit/foundation/design/vantor_icon.h"
#include "qevkit/review/records/qev_finding_item.h"

namespace qevkit {

// The copy-style buttons of a finding's action row, in their order; the
// last one pressed reads "Copied".
enum class FindingCopied { agent, place, lane };

// The texts the row hands out, from the finding copy texts.
struct FindingRowTexts {
    // The finding for the user's coding agent; built at the press, so the
    // review's plain explanations are read then and never while drawing.
    std::function<std::string()> forYourAgent;
    // "<file>:<line>", or none when the finding names no usable file.
    std::optional<std::string> fileLine;
    // The lane of the review's repository.
    std::string lane;
};

// The send-to-lane hook: lane, subject, body. It opens the lane composer,
// prefilled; the user sends from there.
using SendToLane = std::function<void(const std::string& lane, const std::string& subject, const std::string& body)>;

// The row of actions under one finding: copy it for an agent, copy its
// file and line, send it to its repository's lane, open its file in an
// editor. An action with nothing to act on is left out, never disabled.
class FindingActionRow {
public:
    struct Button {
        FindingCopied key;
        std::string title;
        std::string help;
        VantorIcon icon;
        bool tinted;  // only the agent button
        bool operator==(const Button&) const = default;
    };
    struct OpenMenu {
        std::string title;  // also its help
        std::vector<FindingEditor> editors;
        bool operator==(const OpenMenu&) const = default;
    };

    // `pasteboard` replaces the clipboard's text; `onSendToLane` none hides
    // the lane button; `editors` is what the open menu offers.
    FindingActionRow(QevFindingItem item, std::string root, FindingRowTexts texts, SendToLane onSendToLane,
                     std::vector<FindingEditor> editors, std::function<void(const std::string&)> pasteboard);

    std::vector<Button> buttons() const;
    std::optional<OpenMenu> openMenu() const;
    std::optional<FindingCopied> copied() const { return copied_; }

    // Runs the button's action, then marks it.
    void press(FindingCopied key);
    // The plan for opening the finding's file in the editor chosen from the
    // menu: that editor alone, at the finding's line.
    FindingOpenPlan planFor(FindingEditor editor) const;

    static constexpr const char* kLaneSubject = "qev-directive";

private:
    QevFindingItem item_;
    std::string root_;
    FindingRowTexts texts_;
    SendToLane onSendToLane_;
    std::vector<FindingEditor> editors_;
    std::function<void(const std::string&)> pasteboard_;
    std::optional<FindingCopied> copied_;
};

}  // namespace qevkit
