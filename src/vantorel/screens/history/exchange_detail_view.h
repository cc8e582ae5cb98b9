#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "qevkit/history/records/kestrune_exchange.h"

class QVBoxLayout;

namespace vantorel {

// One exchange in full beside the list: who, where and when, the whole
// body, and the copy and hand-off actions its presenter gives it; an empty
// state without an exchange. It keeps nothing between exchanges.
class ExchangeInspector : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onCopy;
        std::function<void()> onCopyID;
        std::function<void()> onHandoff;
    };
    explicit ExchangeInspector(Actions actions, QWidget* parent = nullptr);

    void setExchange(const std::optional<qevkit::history::KestruneExchange>& exchange);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Actions actions_;
    QVBoxLayout* column_;
    std::optional<qevkit::history::KestruneExchange> shown_;
    bool built_ = false;
};

}  // namespace vantorel
