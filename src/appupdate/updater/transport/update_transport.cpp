/*
 * Fetches update data over https only. stream sends the request with the configured limits and
 * passes each received chunk to a sink. fetch gathers the chunks in memory, and download writes
 * them to a new file in a folder, unlinking the file on any failure. Client errors map to
 * TransportError kinds, and a sink's refusal is reported separately from them.
 */
#include "appupdate/updater/transport/update_transport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/http/http_client.h"

namespace appupdate {

namespace {

// Loops over partial writes and retries interrupted ones. A zero-byte write counts as a failure,
// so the loop cannot spin.
bool writeAllOfChunk(int fd, std::string_view chunk) {
    while (!chunk.empty()) {
        const ssize_t n = ::write(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        chunk.remove_prefix(std::size_t(n));
    }
    return true;
}

TransportError transportErrorOf(const qevkit::HttpError& error, const std::string& url, std::int64_t cap) {
    using K = qevkit::HttpError::Kind;
    switch (error.kind) {
        // A refused URL reports the scheme of the address requested, and a refused redirect always
        // reports "http". A size overrun reports the cap that was passed in, not the bytes
        // received.
        case K::refusedUrl: return TransportError::insecure(qevkit::HttpClient::schemeOf(url));
        case K::refusedRedirect: return TransportError::insecure("http");
        case K::status: return TransportError::http(error.status);
        case K::tooLarge: return TransportError::tooLarge(cap);
        case K::cancelled: return TransportError::unreachable("cancelled");
        default: return TransportError::unreachable(error.detail);
    }
}

}  // namespace

UpdateTransport::UpdateTransport(UpdateTransportOptions options) : options_(std::move(options)) {}

std::expected<void, TransportError> UpdateTransport::requireHttps(const std::string& url) {
    if (qevkit::HttpClient::isHttps(url)) return {};
    return std::unexpected(TransportError::insecure(qevkit::HttpClient::schemeOf(url)));
}

std::expected<void, TransportError> UpdateTransport::stream(const std::string& url, std::int64_t maxBytes,
                                                            const std::function<bool(std::string_view)>& sink,
                                                            std::stop_token stop) const {
    // The https check runs before any request is built, so a non-https address never reaches the
    // client.
    if (auto secure = requireHttps(url); !secure) return secure;
    qevkit::HttpRequest request;
    request.url = url;
    request.headers = {{"User-Agent", "Vantorel"}};
    request.httpsOnly = true;
    request.redirects = qevkit::HttpRedirects::httpsOnly;
    request.maxRedirects = options_.maxRedirects;
    request.onlyOk = true;
    request.timeout = options_.totalLimit;
    // The stall limit serves as both the connect time-out and the stall time-out, while the total
    // limit bounds the whole transfer.
    request.connectTimeout = options_.stallLimit;
    request.stallTimeout = options_.stallLimit;
    request.caFile = options_.caFile;
    bool unkept = false;
    // The flag records whether the sink refused a chunk, and the callback hands the sink's answer
    // back to the client.
    const qevkit::HttpChunks chunks = [&](long, std::string_view chunk) {
        unkept = !sink(chunk);
        return !unkept;
    };
    const auto reply = qevkit::HttpClient::perform(request, maxBytes, &chunks, std::move(stop));
    if (reply) return {};
    // Once the sink has refused, the failure carries this fixed text instead of the client's
    // error.
    if (unkept) return std::unexpected(TransportError::unreachable("the received bytes could not be kept"));
    return std::unexpected(transportErrorOf(reply.error(), url, maxBytes));
}

std::expected<std::string, TransportError> UpdateTransport::fetch(const std::string& url, std::int64_t maxBytes,
                                                                  std::stop_token stop) {
    std::string gathered;
    const auto sink = [&gathered](std::string_view chunk) {
        gathered.append(chunk);
        return true;
    };
    if (auto result = stream(url, maxBytes, sink, stop); !result) return std::unexpected(result.error());
    return gathered;
}

std::expected<std::string, TransportError> UpdateTransport::download(const std::string& url, const std::string& folder,
                                                                     const std::string& name, std::int64_t maxBytes,
                                                                     std::stop_token stop) {
    if (auto secure = requireHttps(url); !secure) return std::unexpected(secure.error());
    const std::string destination = folder + "/" + name;
    // The name must be a single path component: an empty name, ".", ".." or a name with a slash is
    // refused before the folder is opened.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return std::unexpected(TransportError::unreachable(destination));
    }
    auto opened = qevkit::OnboardingFileIO::openFolderRefusingUserLinks(folder, false);
    if (!opened) return std::unexpected(TransportError::unreachable(destination));
    // The later steps work relative to this descriptor, so the folder's path is not looked up
    // again.
    const int folderFd = opened->get();
    // An earlier file of the same name is removed first; its absence is fine.
    if (::unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT) {
        return std::unexpected(TransportError::unreachable(destination + ": " + std::strerror(errno)));
    }
    // O_EXCL with O_NOFOLLOW makes the open fail if anything, a link included, reappears at the
    // name after the unlink.
    qevkit::UniqueFd file(
        ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    // fchmod sets mode 0600 whatever the umask was.
    if (!file || ::fchmod(file.get(), S_IRUSR | S_IWUSR) != 0) {
        if (file) ::unlinkat(folderFd, name.c_str(), 0);
        return std::unexpected(TransportError::unreachable(destination));
    }
    const auto sink = [&file](std::string_view chunk) { return writeAllOfChunk(file.get(), chunk); };
    auto result = stream(url, maxBytes, sink, stop);
    // The result of close is checked because a write error can first show there. On any failure
    // the partial file is unlinked.
    const bool closed = ::close(file.release()) == 0;
    if (!result || !closed) {
        ::unlinkat(folderFd, name.c_str(), 0);
        if (!result) return std::unexpected(result.error());
        return std::unexpected(TransportError::unreachable(destination + ": the file could not be closed"));
    }
    return destination;
}

}  // namespace appupdate
