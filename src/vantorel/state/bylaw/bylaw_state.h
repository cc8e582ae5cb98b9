#pragma once
#include <QObject>
#include <cstdint>
#include <optional>

namespace qevkit {
struct BylawReachSnapshot;
}

namespace vantorel {

// The bylaw's reach over the agents' files as the bylaw screens last
// measured it, for the sidebar's badge and the tray's health chip, and the
// flag a team switch raises until the cloud layers are pulled again.
class BylawState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    struct Reach {
        bool installOK = false;
        std::int64_t ok = 0;
        std::optional<std::int64_t> need;  // none while not measured
        bool operator==(const Reach&) const = default;
    };
    const Reach& reach() const { return reach_; }
    bool setReach(Reach reach);
    // A measured snapshot's counts: install OK when every target that should
    // carry the law carries the current one.
    static Reach of(const qevkit::BylawReachSnapshot& snapshot);

    bool needsRepullAfterTeamSwitch() const { return needsRepull_; }
    void setNeedsRepullAfterTeamSwitch(bool needs);

signals:
    void reachChanged();
    void repullChanged();

private:
    Reach reach_;
    bool needsRepull_ = false;
};

}  // namespace vantorel
