/*
 * Parses with QUrl and copies out the scheme, the fully encoded path and, only when an authority
 * exists, the host; invalid or scheme-less text gives nullopt.
 */
#include "vantorel/shell/routes/url_parts.h"

#include <QUrl>

namespace vantorel {

std::optional<UrlParts> UrlParts::split(std::string_view url) {
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
    if (!parsed.isValid() || parsed.scheme().isEmpty()) return std::nullopt;
    UrlParts parts;
    parts.scheme = parsed.scheme().toStdString();
    if (!parsed.authority().isNull()) parts.host = parsed.host(QUrl::FullyEncoded).toStdString();
    parts.path = parsed.path(QUrl::FullyEncoded).toStdString();
    return parts;
}

}  // namespace vantorel
