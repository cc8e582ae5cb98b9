#pragma once
#include "vantorel/screens/connectors/connector_sheet_parts.h"
#include "vantorel/screens/connectors/connectors_context.h"
#include "vantorel/screens/connectors/ide_sheet_models.h"

namespace vantorel {

// Installs a locally built editor extension: the package looked for in the
// connectors folder, the command shown, and for VS Code alone run through
// its own launcher on request. Object names "settings-ides-extension-sheet",
// "settings-ides-extension-run", "settings-ides-extension-cancel",
// "settings-ides-extension-close".
class IDEExtensionSheet : public ConnectorSheet {
    Q_OBJECT
public:
    IDEExtensionSheet(const ConnectorsContext& context, const qevkit::IDEConnectorRow& row, QWidget* parent = nullptr);
    const IDEExtensionSheetModel& model() const { return model_; }

protected:
    void opened() override;
    void build(QVBoxLayout* column) override;

private:
    void run();

    IDEExtensionSheetModel model_;
};

}  // namespace vantorel
