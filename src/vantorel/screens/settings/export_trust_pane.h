#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "vantorel/screens/settings/settings_context.h"

namespace vantorel {

class AppState;
class SignalsViewBinding;

// The export-and-trust tab: support (copy a redacted diagnostics report),
// privacy (the usage-signal section as its owner draws it), the export
// center and the fixed promises.
class ExportTrustPane : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        AppState& state;
        SettingsViewStore& view;                    // keeps the diagnostics note
        SignalsViewBinding* signalViews = nullptr;  // none: no privacy section
        std::function<void(const std::string& text)> copyText;
    };
    explicit ExportTrustPane(Parts parts, QWidget* parent = nullptr);

    void copyDiagnostics();
    void copyReport(const std::string& report);

private:
    void drawNotes();

    Parts parts_;
    QWidget* diagnosticsNote_ = nullptr;
    QWidget* exportNote_ = nullptr;
};

}  // namespace vantorel
