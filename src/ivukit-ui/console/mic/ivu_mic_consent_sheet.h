#pragma once
#include <QDialog>
#include <QPointer>

namespace ivukitui {

class IvuPanelHosting;

// The question the host asks before the microphone first listens: what
// listening means here, then "Not now" (Escape) or "Turn on the microphone"
// (Return). It keeps no state: both answers go back to the host. A
// window-modal dialog of fixed width that grows in height with its words.
class IvuMicConsentSheet final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;

    explicit IvuMicConsentSheet(IvuPanelHosting& host, QWidget* parent = nullptr);

    // Escape answers "Not now".
    void reject() override;

    // Shows the question over `window` while the host's flag is up and
    // closes it when the flag goes down; one sheet at a time.
    static void follow(IvuPanelHosting& host, QWidget& window);

private:
    QPointer<IvuPanelHosting> host_;
};

}  // namespace ivukitui
