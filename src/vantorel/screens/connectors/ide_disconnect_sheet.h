#pragma once
#include "vantorel/screens/connectors/connector_sheet_parts.h"
#include "vantorel/screens/connectors/connectors_context.h"
#include "vantorel/screens/connectors/ide_sheet_models.h"

namespace vantorel {

// Disconnects one agent: the uninstall's dry run shows the block that goes,
// Disconnect runs it, and the answer is shown: removed (the file and the
// backup), refused (the installer's words and the file), or any other
// answer. Object names "settings-ides-disconnect-sheet",
// "settings-ides-disconnect-apply", "settings-ides-disconnect-cancel",
// "settings-ides-disconnect-done", "settings-ides-disconnect-close",
// "settings-ides-disconnect-show-file", "settings-ides-disconnect-show-backup".
class IDEDisconnectSheet : public ConnectorSheet {
    Q_OBJECT
public:
    IDEDisconnectSheet(const ConnectorsContext& context, const qevkit::IDEConnectorRow& row, QWidget* parent = nullptr);
    const IDEDisconnectSheetModel& model() const { return model_; }

protected:
    void opened() override;
    void build(QVBoxLayout* column) override;

private:
    void apply();
    void reveal(const std::string& path) const;
    IDEDisconnectSheetModel model_;
};

}  // namespace vantorel
