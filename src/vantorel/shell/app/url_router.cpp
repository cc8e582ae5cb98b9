/*
 * Resolves each link, returns every resolution including invalid ones, and posts each action as a
 * zero-delay timer bound to this router, so a router destroyed first drops the pending calls.
 */
#include "vantorel/shell/app/url_router.h"

#include <QTimer>

namespace vantorel {

UrlRouter::UrlRouter(Open open, std::function<void()> summonAssistant, QObject* parent)
    : QObject(parent), open_(std::move(open)), summonAssistant_(std::move(summonAssistant)) {}

std::vector<VantorelUrlResolution> UrlRouter::handleOpen(const QStringList& urls) {
    using Kind = VantorelUrlResolution::Kind;
    std::vector<VantorelUrlResolution> resolutions;
    for (const QString& url : urls) {
        const VantorelUrlResolution resolution = resolveVantorelUrl(url.toStdString());
        resolutions.push_back(resolution);
        switch (resolution.kind) {
            case Kind::main: QTimer::singleShot(0, this, [this] { open_(std::nullopt); }); break;
            case Kind::destination:
                // The name is captured by copy because the resolution is gone before the timer
                // fires.
                QTimer::singleShot(0, this, [this, name = resolution.destination] { open_(name); });
                break;
            case Kind::summonIvu: QTimer::singleShot(0, this, [this] { summonAssistant_(); }); break;
            case Kind::invalid: break;
        }
    }
    return resolutions;
}

}  // namespace vantorel
