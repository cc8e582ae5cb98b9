#pragma once
#include <optional>

#include <QDBusVariant>
#include <QObject>
#include <QPalette>

#include "qevkit/foundation/design/appearance_resolution.h"
#include "qevkit/foundation/design/color_token.h"

namespace qevkitui {

// The appearance the kit draws in, for the whole process: the stored choice
// when it forces light or dark, else the desktop's colour scheme (from the
// desktop portal when a session bus answers), else the lightness of the
// desktop's palette. A change sets the kit's palette on the application, so
// every open window repaints, and emits `changed`.
class ActiveAppearance : public QObject {
    Q_OBJECT
public:
    static ActiveAppearance& shared();

    qevkit::Appearance current() const { return current_; }
    // Whether the desktop asks for less motion.
    bool reduceMotion() const { return reduceMotion_; }

    // The appearance the user's choice forces, handed in by the settings
    // above the kit; none follows the desktop.
    void setForced(std::optional<qevkit::Appearance> forced);
    // Reads the desktop portal once and follows its later changes.
    void followDesktop();
    void setDesktopScheme(qevkit::DesktopColorScheme scheme);
    void setReduceMotion(bool reduce);

    // The application palette the kit uses in `appearance`.
    static QPalette palette(qevkit::Appearance appearance);

signals:
    void changed(qevkit::Appearance appearance);
    void reduceMotionChanged(bool reduce);

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    ActiveAppearance();
    void reapply();

    std::optional<qevkit::Appearance> forced_;
    qevkit::DesktopColorScheme desktop_ = qevkit::DesktopColorScheme::noPreference;
    bool desktopPaletteDark_ = false;
    bool reduceMotion_ = false;
    bool listening_ = false;
    qevkit::Appearance current_ = qevkit::Appearance::light;
};

}  // namespace qevkitui
