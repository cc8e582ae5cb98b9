#pragma once
#include "vantorel/screens/connectors/connector_sheet_parts.h"
#include "vantorel/screens/connectors/connectors_context.h"
#include "vantorel/screens/connectors/ide_sheet_models.h"

namespace vantorel {

// Connects one agent: the installer's dry run shown verbatim, "I have read
// the change above", then the real run and the connector test. Object
// names "settings-ides-connect-sheet", "settings-ides-confirm",
// "settings-ides-apply", "settings-ides-connect-test", "settings-ides-cancel".
class IDEConnectSheet : public ConnectorSheet {
    Q_OBJECT
public:
    IDEConnectSheet(const ConnectorsContext& context, const qevkit::IDEConnectorRow& row,
                    std::optional<std::string> fixedDryRun = std::nullopt, QWidget* parent = nullptr);
    const IDEConnectSheetModel& model() const { return model_; }

protected:
    void opened() override;
    void build(QVBoxLayout* column) override;

private:
    void runDry();
    void apply();
    void runTest();
    IDEConnectSheetModel model_;
};

}  // namespace vantorel
