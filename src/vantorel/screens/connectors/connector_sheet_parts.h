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

namespace vantorel {

QString connectorQ(const std::string& text);
QString connectorL(std::string_view key, const std::map<std::string, std::string>& args = {});

// A sheet of the IDEs pane: a window-modal dialog 560 points wide whose
// content is laid out afresh from its model on every change.
class ConnectorSheet : public QDialog {
    Q_OBJECT
public:
    explicit ConnectorSheet(const char* name, QWidget* parent = nullptr);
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

    static qevkitui::KitText* titleText(const QString& text);
    static qevkitui::KitText* leadText(const QString& text, const char* name);
    static qevkitui::KitText* noteText(const QString& text, const char* name);
    static QLabel* pathText(const QString& text, const char* name);
    // A row of buttons pushed to the trailing edge.
    static QHBoxLayout* buttonRow(const std::vector<QWidget*>& buttons);
    qevkitui::VantorButton* button(bool primary, const QString& title, const char* name);

private:
    QVBoxLayout* outer_;
    QWidget* content_ = nullptr;
    bool opened_ = false;
    std::function<void()> defaultAction_;
};

}  // namespace vantorel
