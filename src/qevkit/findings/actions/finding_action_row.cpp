/*
 * Drives the action row of one finding. `buttons` lists the copy-for-agent button, plus a
 * file-line button and a send-to-lane button when their text or callback is present. `press` acts
 * on a button and records it in `copied_`, which the next `buttons` call shows as copied.
 * `openMenu` and `planFor` offer ways to open the finding's file in the given editors.
 */
#include "qevkit/findings/actions/finding_action_row.h"

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

FindingActionRow::FindingActionRow(QevFindingItem item, std::string root, FindingRowTexts texts,
                                   SendToLane onSendToLane, std::vector<FindingEditor> editors,
                                   std::function<void(const std::string&)> pasteboard)
    : item_(std::move(item)),
      root_(std::move(root)),
      texts_(std::move(texts)),
      onSendToLane_(std::move(onSendToLane)),
      editors_(std::move(editors)),
      pasteboard_(std::move(pasteboard)) {}

std::vector<FindingActionRow::Button> FindingActionRow::buttons() const {
    const L10n& l10n = L10n::shared();
    auto button = [&](FindingCopied key, const char* title, std::string help, VantorIcon icon) {
        // Only the last pressed button swaps its title for "qev.copy.copied" and its icon for the
        // selected one; the final field is true only for the agent button.
        const bool marked = copied_ == key;
        return Button{key, l10n.t(marked ? "qev.copy.copied" : title), std::move(help),
                      marked ? VantorIcon::selected : icon, key == FindingCopied::agent};
    };
    std::vector<Button> out;
    out.push_back(
        button(FindingCopied::agent, "qev.copy.forYourAgent", l10n.t("qev.copy.forYourAgentHelp"), VantorIcon::copy));
    if (texts_.fileLine)
        out.push_back(button(FindingCopied::place, "qev.copy.fileLine", *texts_.fileLine, VantorIcon::copy));
    if (onSendToLane_)
        out.push_back(button(FindingCopied::lane, "qev.copy.sendToLane",
                             l10n.t("qev.copy.sendToLaneHelp", {{"lane", texts_.lane}}), VantorIcon::export_));
    return out;
}

std::optional<FindingActionRow::OpenMenu> FindingActionRow::openMenu() const {
    // No menu when the file is absent, holds only spaces and tabs, or there are no editors.
    if (!item_.file || trimmedOf(*item_.file, " \t").empty() || editors_.empty()) return std::nullopt;
    return OpenMenu{L10n::shared().t("qev.copy.openIn"), editors_};
}

void FindingActionRow::press(FindingCopied key) {
    switch (key) {
        case FindingCopied::agent:
            // The agent text is built only now, on press; the button is still marked copied when
            // no pasteboard or text is set.
            if (pasteboard_ && texts_.forYourAgent) pasteboard_(texts_.forYourAgent());
            break;
        case FindingCopied::place:
            // Without a file line, or at the lane case without a lane callback, the press is
            // dropped and `copied_` is left unchanged.
            if (!texts_.fileLine) return;
            if (pasteboard_) pasteboard_(*texts_.fileLine);
            break;
        case FindingCopied::lane:
            if (!onSendToLane_) return;
            onSendToLane_(texts_.lane, kLaneSubject, texts_.forYourAgent ? texts_.forYourAgent() : std::string());
            break;
    }
    copied_ = key;
}

FindingOpenPlan FindingActionRow::planFor(FindingEditor editor) const {
    // Only the chosen editor is offered to the plan.
    return FindingOpenPlan::make(item_.file, item_.line, root_, {editor}, editor);
}

}  // namespace qevkit
