/*
 * Builds the banners above the destination as Qt widgets in one vertical column. The constructor
 * connects three state signals to rebuild and builds once. rebuild turns the state into a Face and
 * compares it with the Face last built. Only when they differ does it throw away the old widgets
 * and add one per banner, in shownBanners' order. The crash-recovery banner hands two factories to
 * an adaptive action bar: a wide row of buttons and a compact menu. The buttons change the
 * navigation, recovery or bridge state, or call the injected BannerActions.
 */
#include "vantorel/shell/banners/banner_stack.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/copied_mark.h"
#include "qevkit-ui/kit/env_banner.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/shell/banners/banner_model.h"
#include "vantorel/shell/bridge/state_bridge.h"
#include "vantorel/state/continuity/crash_recovery_state.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel {

using qevkit::IconHue;
using qevkit::Theme;
using qevkit::VantorIcon;

namespace {

// A full-width strip filled with one colour, with an optional rule below.
class Strip : public QWidget {
public:
    // opacity goes to tokenColor together with the fill token; rule adds the one-pixel line at the
    // bottom edge.
    Strip(qevkit::ColorToken fill, double opacity, bool rule) : fill_(fill), opacity_(opacity), rule_(rule) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), qevkitui::tokenColor(fill_, opacity_));
        // The rule is the bottom pixel row, painted over the fill in the border colour at half
        // opacity.
        if (rule_) p.fillRect(QRect(0, height() - 1, width(), 1), qevkitui::tokenColor(Theme::vantorBorder, 0.5));
    }

private:
    qevkit::ColorToken fill_;
    double opacity_;
    bool rule_;
};

// The layout is installed on parent with no margins; callers that need padding set their own
// margins afterwards, as the export banner does.
QHBoxLayout* row(QWidget* parent, int spacing) {
    auto* layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

BannerStack::BannerStack(StateBridge& state, NavigationState& navigation, CrashRecoveryState& recovery,
                         BannerActions actions, QWidget* parent)
    : QWidget(parent), state_(state), navigation_(navigation), recovery_(recovery), actions_(std::move(actions)) {
    setObjectName("top-banners");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each of these signals can change what the banners show; rebuild's Face comparison drops the
    // emissions that change nothing.
    connect(&state_, &StateBridge::statusChanged, this, &BannerStack::rebuild);
    connect(&state_, &StateBridge::exportNoteChanged, this, &BannerStack::rebuild);
    connect(&recovery_, &CrashRecoveryState::showBannerChanged, this, &BannerStack::rebuild);
    // shown_ starts empty, so this first call always builds and sets the stack's visibility before
    // any signal arrives.
    rebuild();
}

void BannerStack::rebuild() {
    const ShellStatus status = state_.status();
    const auto note = state_.lastExportNote();
    // The Face carries every value the banners display, not just the banner list. A new problem
    // text, note or failure flag therefore counts as a change even when the same banners stand.
    Face face{shownBanners({status.env, recovery_.showBanner(), note}), status.env.problemText, std::nullopt, note,
              state_.lastExportFailed()};
    // The crash-recovery texts enter the Face only while that banner stands, so a verdict change
    // while it is hidden triggers no rebuild.
    if (std::ranges::find(face.banners, Banner::crashRecovery) != face.banners.end())
        face.crashRecovery = CrashRecoveryTexts::make(recovery_.verdict());
    // The same banners again: the ones standing stay, with whatever they show
    // meanwhile (a Copied mark, a focused button).
    if (shown_ == face) return;
    shown_ = face;
    // The constructor installed a QVBoxLayout on this widget, which is what this cast relies on.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // takeAt(0) returns null once the column is empty, which ends the loop.
    while (QLayoutItem* item = column->takeAt(0)) {
        // Later: the button being clicked may be inside the banner.
        if (QWidget* w = item->widget()) {
            // Hiding and unparenting take the old banner off screen and out of the column now,
            // although deleting it waits for the event loop.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // This frees only the layout item; its widget was handled above.
        delete item;
    }
    for (Banner banner : face.banners) {
        switch (banner) {
            case Banner::environment: {
                auto* env = new qevkitui::EnvBanner(QString::fromStdString(status.env.problemText),
                                                    [this] { navigation_.setPendingSettingsWindow(true); });
                env->setObjectName("env-banner");
                column->addWidget(env);
                break;
            }
            case Banner::crashRecovery: column->addWidget(crashRecoveryBanner()); break;
            // note is non-empty here, because shownBanners adds exportFeedback only for a present,
            // non-empty note.
            case Banner::exportFeedback: column->addWidget(exportFeedbackBanner(QString::fromStdString(*note))); break;
        }
    }
    // With no banners the stack hides, so it takes no room above the destination.
    setVisible(column->count() > 0);
}

QWidget* BannerStack::crashRecoveryBanner() {
    // These are the same texts rebuild put into the Face, derived again from the current verdict.
    const CrashRecoveryTexts texts = CrashRecoveryTexts::make(recovery_.verdict());
    // leading and dismiss are factories that return a new widget on each call, because wide and
    // compact each place their own copy. leading captures the texts by value, so it does not
    // depend on this frame.
    auto leading = [texts] {
        auto* block = new QWidget;
        auto* layout = row(block, 10);
        layout->addWidget(new qevkitui::SymbolView("arrow.uturn.backward.circle.fill", Theme::signal, 18));
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        auto* title = new qevkitui::KitText(QString::fromStdString(texts.title));
        title->setObjectName("crash-recovery-title");
        title->setFont(qevkitui::kitFont(12, qevkit::FontWeight::semibold));
        title->setMinimumScale(0.9);
        auto* detail = new qevkitui::KitText(QString::fromStdString(texts.detail));
        detail->setObjectName("crash-recovery-detail");
        detail->setFont(qevkitui::kitFont(11));
        detail->setColor(Theme::vantorMuted);
        detail->setMaxLines(2);
        words->addWidget(title);
        words->addWidget(detail);
        layout->addLayout(words, 1);
        return block;
    };
    // Clearing the recovery flag removes this banner at the next rebuild, since shownBanners reads
    // that flag. closeRecoveries runs afterwards only when it was supplied.
    auto dismiss = [this] {
        auto* button = new qevkitui::VantorIconButton(qevkitui::localized("vl.window.dismissBaton"),
                                                      VantorIcon::dismiss, IconHue::violet, false, [this] {
                                                          recovery_.setShowBanner(false);
                                                          if (actions_.closeRecoveries) actions_.closeRecoveries();
                                                      });
        button->setObjectName("crash-recovery-dismiss");
        return button;
    };
    auto wide = [this, leading, dismiss] {
        auto* w = new QWidget;
        auto* layout = row(w, 10);
        layout->addWidget(leading(), 1);
        auto* copy = new qevkitui::VantorButton(qevkitui::VantorButtonKind::primary());
        copy->setContent(
            new qevkitui::VantorLabel(qevkitui::localized("vl.window.copyLatest"), VantorIcon::copy, IconHue::violet));
        copy->setObjectName("crash-recovery-copy");
        // A missing handler or a false result leaves the button as it was; only a reported copy
        // shows the mark.
        connect(copy, &QAbstractButton::clicked, this, [this, copy] {
            if (!actions_.copyLatestHandoff || !actions_.copyLatestHandoff()) return;
            // The kit's mark, as a finding's own copy shows it.
            qevkitui::markCopied(*copy, IconHue::violet);
        });
        auto* reveal = new qevkitui::VantorButton(qevkitui::VantorButtonKind::quiet());
        reveal->setContent(
            new qevkitui::VantorLabel(qevkitui::localized("vl.window.reveal"), VantorIcon::reveal, IconHue::violet));
        reveal->setObjectName("crash-recovery-reveal");
        connect(reveal, &QAbstractButton::clicked, this, [this] {
            if (actions_.revealLatestHandoff) actions_.revealLatestHandoff();
        });
        layout->addWidget(copy);
        layout->addWidget(reveal);
        layout->addWidget(dismiss());
        return w;
    };
    // The compact layout puts copy and reveal in a drop-down menu. Here the copy result is ignored
    // and no Copied mark is shown.
    auto compact = [this, leading, dismiss] {
        auto* w = new QWidget;
        auto* layout = row(w, 8);
        layout->addWidget(leading(), 1);
        auto* menuButton = new QToolButton;
        menuButton->setObjectName("crash-recovery-menu");
        menuButton->setText(qevkitui::localized("vl.window.baton"));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        // The menu is parented to its button, so it is deleted together with the banner.
        auto* menu = new QMenu(menuButton);
        QAction* copy = menu->addAction(qevkitui::localized("vl.window.copyLatest"));
        connect(copy, &QAction::triggered, this, [this] {
            if (actions_.copyLatestHandoff) actions_.copyLatestHandoff();
        });
        QAction* reveal = menu->addAction(qevkitui::localized("vl.window.revealInFinder"));
        connect(reveal, &QAction::triggered, this, [this] {
            if (actions_.revealLatestHandoff) actions_.revealLatestHandoff();
        });
        menuButton->setMenu(menu);
        layout->addWidget(menuButton);
        layout->addWidget(dismiss());
        return w;
    };
    // A tinted strip in the signal colour at 0.12 opacity, without the bottom rule that the export
    // banner has.
    auto* strip = new Strip(Theme::signal, 0.12, false);
    strip->setObjectName("crash-recovery-banner");
    strip->setAccessibleName(QString::fromStdString(texts.accessibilityLabel));
    auto* layout = new QVBoxLayout(strip);
    layout->setContentsMargins(16, 12, 16, 12);
    // The bar receives both factories and decides which layout stands.
    auto* bar = new qevkitui::VantorAdaptiveActionBar(wide, compact);
    bar->setObjectName("crash-recovery-bar");
    layout->addWidget(bar);
    return strip;
}

// Builds one export-outcome strip with a status symbol, the note, a settings button and a dismiss
// button.
QWidget* BannerStack::exportFeedbackBanner(const QString& note) {
    auto* strip = new Strip(Theme::vantorPanelElevated, 0.95, true);
    strip->setObjectName("export-feedback-banner");
    strip->setAccessibleName(note);
    auto* layout = row(strip, 10);
    layout->setContentsMargins(16, 8, 16, 8);
    // This reads the same failure flag that rebuild stored in the Face, so the symbol matches what
    // the comparison saw.
    const bool failed = state_.lastExportFailed();
    // A failed export shows the warning triangle in the beacon colour; a successful one shows the
    // download symbol in the signal colour.
    auto* symbol = new qevkitui::SymbolView(failed ? "exclamationmark.triangle.fill" : "square.and.arrow.down.fill",
                                            failed ? Theme::beacon : Theme::signal, 16);
    symbol->setObjectName("export-banner-symbol");
    layout->addWidget(symbol);
    auto* text = new qevkitui::KitText(note);
    text->setObjectName("export-banner-note");
    text->setFont(qevkitui::kitFont(11, qevkit::FontWeight::medium));
    text->setColor(Theme::vantorInk);
    text->setMaxLines(2);
    text->setMinimumScale(0.85);
    layout->addWidget(text, 1);
    auto* settings = new qevkitui::VantorButton(qevkitui::VantorButtonKind::quiet());
    settings->setContent(new qevkitui::VantorLabel(qevkitui::localized("vl.window.settingsExport"),
                                                   VantorIcon::settings, IconHue::violet));
    settings->setObjectName("export-banner-open-settings");
    // Like the environment banner, this only marks the settings window as pending in the
    // navigation state.
    connect(settings, &QAbstractButton::clicked, this, [this] { navigation_.setPendingSettingsWindow(true); });
    layout->addWidget(settings);
    auto* dismiss =
        new qevkitui::VantorIconButton(qevkitui::localized("vl.window.dismissExportNote"), VantorIcon::dismiss,
                                       IconHue::violet, false, [this] { state_.clearExportNote(); });
    dismiss->setObjectName("export-banner-dismiss");
    layout->addWidget(dismiss);
    return strip;
}

}  // namespace vantorel
