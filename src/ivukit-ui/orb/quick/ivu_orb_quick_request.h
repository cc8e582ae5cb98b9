#pragma once
#include <QObject>

namespace ivukitui {

// Asks the application to show the orb's quick settings: the desktop's
// counterpart of the request named `IvuOrbQuickSettingsRequest::name`. No
// screen sends or answers it yet.
class IvuOrbQuickSettingsRequest : public QObject {
    Q_OBJECT
public:
    static IvuOrbQuickSettingsRequest& shared();
    void post() { emit requested(); }

signals:
    void requested();

private:
    using QObject::QObject;
};

}  // namespace ivukitui
