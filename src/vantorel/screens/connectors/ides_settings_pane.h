#pragma once
#include <QWidget>

#include "vantorel/screens/connectors/connectors_context.h"
#include "vantorel/screens/connectors/ides_pane_model.h"

class QVBoxLayout;

namespace vantorel {

class ConnectorSheet;

// The settings window's IDEs tab: every catalogued agent and editor with its
// connector state, and connect, test and disconnect per row. It writes
// nothing itself: changes go through the sheets and the connector test, and
// the doctor (run on the worker pool) is read again afterwards. Object names
// "settings-ides", "settings-ides-row-<id>", "settings-ides-connect-<id>",
// "settings-ides-test-<id>", "settings-ides-disconnect-<id>",
// "settings-ides-test-result-<id>", "settings-ides-status", "settings-ides-absent"
// (the group of rows not on this computer) and "settings-ides-absent-list".
class IDEsSettingsPane : public QWidget {
    Q_OBJECT
public:
    explicit IDEsSettingsPane(ConnectorsContext context, QWidget* parent = nullptr);
    const IDEsPaneModel& model() const { return model_; }
    // The sheet on screen, if any.
    ConnectorSheet* sheet() const { return sheet_; }
    // Reads the doctor's rows again on the worker pool.
    void reload();
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // After every read of the rows and every answer the pane shows.
    void updated();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readRegistrations();
    void runTest(const qevkit::IDEConnectorRow& row);
    void openSheet();
    void sync();
    QWidget* rowView(const qevkit::IDEConnectorRow& row);

    ConnectorsContext context_;
    IDEsPaneModel model_;
    ConnectorSheet* sheet_ = nullptr;
    QVBoxLayout* outer_ = nullptr;
    QWidget* content_ = nullptr;
    bool started_ = false;
};

}  // namespace vantorel
