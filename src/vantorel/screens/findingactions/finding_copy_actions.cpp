/*
 * Shows a finding's action row as an adaptive bar with a wide and a compact form, both built by
 * buildForm from the FindingActionRow's buttons and open menu. Pressing a button passes its key to
 * the row and then rebuilds the whole bar, so texts that depend on the row's state are read again.
 * Choosing an editor asks the row for a plan and hands it to the open callback. The bar is
 * replaced on each press, so pointers to its buttons or menus are good only until then.
 */
#include "vantorel/screens/findingactions/finding_copy_actions.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>

#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/findings/opening/finding_editor.h"
#include "qevkit/foundation/design/icon_hue.h"

namespace vantorel {

namespace {

using qevkit::FindingCopied;
using qevkit::IconHue;
using qevkit::VantorIcon;
using qevkitui::VantorButton;

using qevkitui::qtext;

// Each button's object name comes from its key; the empty fallback is reached only for a value
// outside the enum.
const char* nameOf(FindingCopied key) {
    switch (key) {
        case FindingCopied::agent: return "finding-action-agent";
        case FindingCopied::place: return "finding-action-place";
        case FindingCopied::lane: return "finding-action-lane";
    }
    return "";
}

}  // namespace

FindingCopyActions::FindingCopyActions(qevkit::FindingActionRow row,
                                       std::function<void(const qevkit::FindingOpenPlan&)> open, QWidget* parent)
    : QWidget(parent), row_(std::move(row)), open_(std::move(open)), layout_(new QHBoxLayout(this)) {
    setObjectName("finding-actions");
    layout_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

QMenu* FindingCopyActions::openMenu() const {
    // Searches whichever form the bar currently shows; when the row has no open menu, findChild
    // returns null.
    QWidget* shown = bar_->showsWide() ? bar_->wideView() : bar_->compactView();
    return shown->findChild<QMenu*>("finding-open-menu");
}

// Both forms are made afresh whenever the mark moves: the kit's labels and
// icon buttons take their title and icon when they are made.
void FindingCopyActions::rebuild() {
    // The old bar is detached now and deleted later, because rebuild runs from a click inside that
    // bar and deleting it at once would destroy the sender.
    if (bar_) {
        layout_->removeWidget(bar_);
        bar_->hide();
        bar_->setParent(nullptr);
        bar_->deleteLater();
    }
    // The bar calls both builders itself; they capture this, which owns the bar.
    bar_ = new qevkitui::VantorAdaptiveActionBar([this] { return buildForm(false); },
                                                 [this] { return buildForm(true); }, this);
    layout_->addWidget(bar_);
}

QWidget* FindingCopyActions::buildForm(bool compact) {
    auto* form = new QWidget;
    form->setObjectName(compact ? "finding-actions-compact" : "finding-actions-full");
    auto* layout = new QHBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(compact ? 4 : 6);

    for (const auto& button : row_.buttons()) {
        const FindingCopied key = button.key;
        VantorButton* widget = nullptr;
        if (compact) {
            // Compact form: an icon button that is given its title and press handler when it is
            // made.
            widget = new qevkitui::VantorIconButton(
                qtext(button.title), button.icon, IconHue::indigo, false, [this, key] { press(key); }, form);
        } else {
            // Only tinted buttons use the indigo tint in the wide form; the others are quiet.
            widget = new VantorButton(button.tinted ? qevkitui::VantorButtonKind::tinted(IconHue::indigo)
                                                    : qevkitui::VantorButtonKind::quiet(),
                                      form);
            widget->setContent(new qevkitui::VantorLabel(qtext(button.title), button.icon, IconHue::indigo));
            widget->setAccessibleText(qtext(button.title));
            connect(widget, &QAbstractButton::clicked, this, [this, key] { press(key); });
        }
        widget->setObjectName(nameOf(key));
        widget->setToolTip(qtext(button.help));
        layout->addWidget(widget);
    }

    // The open button and its menu exist only when the row offers a menu face.
    if (const auto menuFace = row_.openMenu()) {
        auto* button = new VantorButton(qevkitui::VantorButtonKind::quiet(), form);
        button->setObjectName("finding-action-open");
        if (compact)
            button->setContent(new qevkitui::VantorIconView(VantorIcon::open, IconHue::indigo, 16));
        else
            button->setContent(new qevkitui::VantorLabel(qtext(menuFace->title), VantorIcon::open, IconHue::indigo));
        button->setAccessibleText(qtext(menuFace->title));
        button->setToolTip(qtext(menuFace->title));
        auto* menu = new QMenu(button);
        menu->setObjectName("finding-open-menu");
        // A file the gate refuses opens in no editor: the menu says why
        // instead of offering choices that do nothing.
        const qevkit::FindingOpenPlan plan = row_.planFor(menuFace->editors.front());
        const bool refused = std::holds_alternative<qevkit::FindingOpenPlan::Refused>(plan.step);
        if (refused) {
            // A disabled first entry shows the plan's help text, built with the application's
            // display name.
            QAction* why = menu->addAction(qtext(plan.help(QGuiApplication::applicationDisplayName().toStdString())));
            why->setObjectName("finding-open-refused");
            why->setEnabled(false);
            menu->addSeparator();
        }
        for (qevkit::FindingEditor editor : menuFace->editors) {
            QAction* action = menu->addAction(qtext(std::string(qevkit::displayName(editor))));
            action->setObjectName(qtext("finding-open-" + std::string(qevkit::rawValue(editor))));
            // When the file is refused, every editor stays listed but disabled.
            action->setEnabled(!refused);
            connect(action, &QAction::triggered, this, [this, editor] {
                // The plan is requested again when the entry is triggered, not reused from when
                // the menu was built.
                if (open_) open_(row_.planFor(editor));
            });
        }
        connect(button, &QAbstractButton::clicked, menu,
                [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
        layout->addWidget(button);
    }
    // The stretch keeps the buttons packed to the left.
    layout->addStretch(1);
    return form;
}

void FindingCopyActions::press(FindingCopied key) {
    row_.press(key);
    // The rebuild follows the press so both forms pick up the row's new state.
    rebuild();
}

}  // namespace vantorel
