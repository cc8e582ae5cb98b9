/*
 * Builds the filter strip: five menu chips, a reset button and an optional primary button, laid
 * out so that the chips and the actions can stack when the width runs short. render() feeds
 * RadarFilterBarModel the store's filter, snapshot and state plus the bar's own time window, then
 * rewrites every chip's text, style and menu and rebuilds the primary button. choose, reset and
 * runPrimary write the store's filter or ask the store to refresh, then queue render so the menu
 * or button that fired is not rebuilt while its signal is still running. The When window lives
 * only in window_; the store's filter keeps just the lower bound computed from it.
 */
#include "vantorel/screens/radar/radar_filter_bar.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/radar/radar_card_frame.h"
#include "vantorel/screens/radar/radar_painting.h"

namespace vantorel {

namespace {

// Object names in chip order: the first three go in the first group and the last two in the
// second, and render pairs the i-th button with the model's i-th chip, so this order must match
// the model's chip order.
constexpr const char* kChipNames[] = {"radar-chip-category", "radar-chip-severity", "radar-chip-project",
                                      "radar-chip-source", "radar-chip-when"};

// A chosen chip gets the accent at 12% opacity as its fill and at 50% as its border; an unchosen
// one gets the card and line colours, and the menu arrow is hidden either way.
QString chipStyle(const qevkit::RadarChrome& chrome, bool chosen) {
    const QColor fill = chosen ? radarColor(chrome.accent, 0.12) : radarColor(chrome.card);
    const QColor border = chosen ? radarColor(chrome.accent, 0.5) : radarColor(chrome.line);
    return QString(
               "QToolButton { background: %1; border: 1px solid %2; border-radius: 6px; padding: 5px 10px; "
               "color: %3; } QToolButton::menu-indicator { image: none; width: 0; }")
        .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb), radarColor(chrome.ink).name());
}

}  // namespace

RadarFilterBar::RadarFilterBar(qevkit::RadarStore& store, const qevkit::Clock& clock, const qevkit::RadarChrome& chrome,
                               QWidget* parent)
    : QWidget(parent), store_(store), clock_(clock), chrome_(chrome) {
    setObjectName("radar-filter-bar");
    // A plain QBoxLayout rather than a QHBoxLayout, so that its direction can be changed after
    // construction; the same holds for row_.
    outer_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(8);
    // The chips in two groups, abreast while they fit, else the last two on
    // a line under the first three.
    auto* firstChips = new QHBoxLayout;
    firstChips->setSpacing(8);
    auto* lastChips = new QHBoxLayout;
    lastChips->setSpacing(8);
    // InstantPopup opens the menu on press, so a chip has no separate click action, and the push
    // order into chips_ fixes the index that render uses.
    for (const char* name : kChipNames) {
        auto* chip = new QToolButton;
        chip->setObjectName(name);
        chip->setPopupMode(QToolButton::InstantPopup);
        chip->setFont(qevkitui::kitFont(11, qevkit::FontWeight::semibold));
        chip->setMenu(new QMenu(chip));
        chips_.push_back(chip);
        (chips_.size() <= 3 ? firstChips : lastChips)->addWidget(chip);
    }
    firstChips->addStretch(1);
    lastChips->addStretch(1);
    row_ = new QBoxLayout(QBoxLayout::LeftToRight);
    row_->setSpacing(8);
    row_->addLayout(firstChips);
    row_->addLayout(lastChips, 1);
    outer_->addLayout(row_, 1);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(8);
    reset_ = new qevkitui::VantorButton(qevkitui::VantorButtonKind::quiet(),
                                        radarText(qevkit::L10n::shared().t("qev.radar.filter.reset")));
    reset_->setObjectName("radar-filter-reset");
    connect(reset_, &QAbstractButton::clicked, this, &RadarFilterBar::reset);
    actions_->addWidget(reset_);
    actions_->addStretch(1);
    outer_->addLayout(actions_);
    // The width the chips need on one line: both groups' size hints plus the gap between them; it
    // is used alone for row_ and, with the actions added, for outer_.
    const auto chipsAbreast = [firstChips, lastChips, this] {
        return firstChips->sizeHint().width() + row_->spacing() + lastChips->sizeHint().width();
    };
    stackWhenNarrow(this, row_, chipsAbreast);
    stackWhenNarrow(this, outer_, [this, chipsAbreast] {
        return chipsAbreast() + outer_->spacing() + actions_->sizeHint().width();
    });
    // Fills the chips and the primary button before the bar is first shown.
    render();
}

void RadarFilterBar::render() {
    qevkit::RadarFilterBarModel::Input input;
    input.filter = store_.filter();
    input.snapshot = store_.snapshot();
    input.state = store_.state();
    input.ingesting = store_.ingesting();
    // The model only learns whether an open error exists, not its contents.
    input.openError = store_.openError().has_value();
    input.window = window_;
    model_ = qevkit::RadarFilterBarModel::of(input);

    // Bounded by both counts, so if the model has more chips than the five buttons the extra chips
    // are not shown, and if it has fewer the extra buttons keep their old text.
    for (std::size_t i = 0; i < chips_.size() && i < model_.chips.size(); ++i) {
        const auto& chip = model_.chips[i];
        QToolButton* button = chips_[i];
        button->setText(radarText(chip.title) + "  " + radarText(chip.value));
        // A style sheet is costly to apply: only when the chip's look changes.
        const QVariant chosen = chip.chosen;
        // On the first render the property is unset, which compares unequal to both true and
        // false, so every chip gets its style sheet once.
        if (button->property("radarChosen") != chosen) {
            button->setProperty("radarChosen", chosen);
            button->setStyleSheet(chipStyle(chrome_, chip.chosen));
        }
        QMenu* menu = button->menu();
        // Menus are refilled from scratch on each render, so checks and entries always follow the
        // current model.
        menu->clear();
        for (const auto& entry : chip.entries) {
            QAction* action = menu->addAction(radarText(entry.text));
            action->setCheckable(!entry.all);
            action->setChecked(entry.checked);
            // The entry is captured by value, so the action keeps its own copy after model_ is
            // replaced on the next render.
            connect(action, &QAction::triggered, this, [this, kind = chip.kind, entry] { choose(kind, entry); });
            // An "all" entry is not checkable and is followed by a separator that sets it apart
            // from the entries after it.
            if (entry.all) menu->addSeparator();
        }
    }
    reset_->setVisible(model_.showReset);

    // Never deleted at once: this may run from the button's own click.
    if (primary_) {
        // Hidden at once so it vanishes immediately; deleteLater waits for the event loop, so a
        // click handler still on the stack does not run on a deleted button.
        primary_->hide();
        primary_->deleteLater();
        primary_ = nullptr;
    }
    if (model_.primary) {
        using K = qevkit::RadarPrimaryAction::Kind;
        primary_ = new qevkitui::VantorButton(qevkitui::VantorButtonKind::primary());
        primary_->setObjectName("radar-primary-action");
        primary_->setContent(new qevkitui::VantorLabel(
            radarText(model_.primary->title),
            model_.primary->kind == K::clearSearch ? qevkit::VantorIcon::dismiss : qevkit::VantorIcon::refresh,
            qevkit::IconHue::violet));
        primary_->setAccessibleText(radarText(model_.primary->title));
        connect(primary_, &QAbstractButton::clicked, this, &RadarFilterBar::runPrimary);
        // actions_ holds the reset button then the stretch, so count() - 1 places the primary
        // button after reset and before the stretch.
        actions_->insertWidget(actions_->count() - 1, primary_);
    }
}

void RadarFilterBar::choose(qevkit::RadarChipKind kind, const qevkit::RadarChipEntry& entry) {
    if (kind == qevkit::RadarChipKind::when) {
        // entry.value carries the window as the integer text of its enum value; std::stoi throws
        // if it is not a number.
        window_ = static_cast<qevkit::RadarWindow>(std::stoi(entry.value));
        auto filter = store_.filter();
        // The window sets only a lower bound measured back from the clock's present time and
        // clears the upper one, so the range stays open-ended up to now.
        filter.from = qevkit::RadarFilterBarModel::windowBound(window_, clock_.now());
        filter.to.reset();
        store_.setFilter(filter);
    } else {
        // Every other chip kind toggles the entry in a copy of the current filter, which then
        // replaces the store's filter.
        store_.setFilter(qevkit::RadarFilterBarModel::toggled(store_.filter(), kind, entry));
    }
    // The menu that called this is rebuilt after its signal returns.
    QMetaObject::invokeMethod(this, &RadarFilterBar::render, Qt::QueuedConnection);
}

void RadarFilterBar::reset() {
    // window_ is kept outside the store's filter, so it has to be returned to any here as well, or
    // the When chip would keep showing the old window.
    window_ = qevkit::RadarWindow::any;
    store_.setFilter(qevkit::RadarFilterBarModel::defaultFilter());
    QMetaObject::invokeMethod(this, &RadarFilterBar::render, Qt::QueuedConnection);
}

void RadarFilterBar::runPrimary() {
    // Does nothing if the current model offers no primary action.
    if (!model_.primary) return;
    // Clearing the search removes only the query and keeps every other filter; any other primary
    // kind asks the store to refresh.
    if (model_.primary->kind == qevkit::RadarPrimaryAction::Kind::clearSearch) {
        auto filter = store_.filter();
        filter.query.clear();
        store_.setFilter(filter);
    } else {
        store_.refresh();
    }
    QMetaObject::invokeMethod(this, &RadarFilterBar::render, Qt::QueuedConnection);
}

}  // namespace vantorel
