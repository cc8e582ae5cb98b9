#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QStringList>

#include "vantorel/shell/routes/vantorel_url.h"

namespace vantorel {

// Routes links of the application's scheme. Each link is resolved in order
// and its action queued on the event loop, so it runs after the caller
// returned: the main window (with a destination for a known name), the
// assistant for its summons, nothing for anything else.
class UrlRouter : public QObject {
    Q_OBJECT
public:
    using Open = std::function<void(const std::optional<std::string>& destination)>;
    UrlRouter(Open open, std::function<void()> summonAssistant, QObject* parent = nullptr);

    std::vector<VantorelUrlResolution> handleOpen(const QStringList& urls);

private:
    Open open_;
    std::function<void()> summonAssistant_;
};

}  // namespace vantorel
