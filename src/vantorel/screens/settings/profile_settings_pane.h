#pragma once
#include <QDialog>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>

namespace vantorel {

class AppState;

// The profile tab: who this computer is to the team cloud (identity,
// sign-in, devices and credential cards), read from the enrolment reading
// each time it changes. Signing out is explained, not performed: the sheet
// sends the user to the console.
class ProfileSettingsPane : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        AppState& state;
        std::function<void(const std::string& tab)> openConsole;
        std::function<void()> signIn;  // selects the team cloud tab
    };
    explicit ProfileSettingsPane(Parts parts, QWidget* parent = nullptr);

    // The sign-out sheet, shown window-modal; null while closed.
    QDialog* signOutSheet() const { return sheet_; }
    void confirmSignOut();

private:
    void draw();

    Parts parts_;
    QWidget* content_ = nullptr;
    QDialog* sheet_ = nullptr;
};

// The tray popup's profile menu: the profile or sign-in entry, the settings
// entry and, while credentials are kept, "Sign out…". An entry that wants a
// tab asks for it before the window opens.
class ProfileMenu : public QToolButton {
    Q_OBJECT
public:
    struct Parts {
        AppState& state;
        // Brings the settings window forward; a tab request comes first.
        std::function<void()> openSettings;
    };
    explicit ProfileMenu(Parts parts, QWidget* parent = nullptr);

private:
    void rebuild();

    Parts parts_;
};

}  // namespace vantorel
