#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class QAbstractButton;
class QLabel;

namespace qevkitui {
class KitText;
class VantorButton;
}  // namespace qevkitui

#include "qevkit/connectors/installer/ide_installer.h"
#include "vantorel/screens/connectors/connectors_context.h"

namespace vantorel {

// Puts `fresh` in `current`'s place in `outer` and shows it. The old one may
// hold the button whose click is being handled: it leaves the tree now (so
// nothing finds it) and is deleted after the event.
void replaceConnectorContent(QVBoxLayout* outer, QWidget*& current, QWidget* fresh);

QString connectorQ(const std::string& text);
QString connectorL(std::string_view key, const std::map<std::string, std::string>& args = {});

// A sheet of the IDEs pane: a window-modal dialog 560 points wide whose
// content is laid out afresh from its model on every change.
class ConnectorSheet : public QDialog {
    Q_OBJECT
public:
    ConnectorSheet(const char* name, const ConnectorsContext& context, QWidget* parent = nullptr);
    // 560 points wide, as tall as its wrapped texts need.
    QSize sizeHint() const override;

protected:
    // Lays the content out afresh from the model: `build` fills a new
    // column, which then takes the old one's place.
    void sync();
    // The same after the current event.
    void syncSoon();
    virtual void build(QVBoxLayout* column) = 0;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // What Return does while the current content is shown.
    void setDefaultAction(std::function<void()> action) { defaultAction_ = std::move(action); }
    // Runs once, the first time the sheet comes on screen.
    virtual void opened() {}

    // The installer as it is found now; nothing when it or an allowed node is
    // missing.
    std::optional<qevkit::IDEInstallerLocation> installer() const;
    // Runs the installer in `mode` for the row on the worker pool; `done`
    // gets its result on the GUI thread while the sheet still exists.
    void runInstaller(const qevkit::IDEInstallerLocation& at, qevkit::IDEInstallerRun::Mode mode, const std::string& id,
                      std::function<void(const qevkit::ProcessResult&)> done);

    static qevkitui::KitText* titleText(const QString& text);
    // Muted wrapping text: a lead in the desktop body font, a note in the body font.
    static qevkitui::KitText* leadText(const QString& text, const char* name, bool note = false);
    static qevkitui::KitText* noteText(const QString& text, const char* name) { return leadText(text, name, true); }
    static QLabel* pathText(const QString& text, const char* name);
    // A row of buttons pushed to the trailing edge.
    static QHBoxLayout* buttonRow(const std::vector<QWidget*>& buttons);
    qevkitui::VantorButton* button(bool primary, const QString& title, const char* name);

    ConnectorsContext context_;

private:
    QVBoxLayout* outer_;
    QWidget* content_ = nullptr;
    bool opened_ = false;
    std::function<void()> defaultAction_;
};

}  // namespace vantorel
