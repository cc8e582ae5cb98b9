#include "appupdate/updater/transport/update_transport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qevkit/foundation/files/onboarding_file_io.h"

namespace appupdate {

namespace {

bool writeAllOfChunk(int fd, std::string_view chunk) {
    while (!chunk.empty()) {
        const ssize_t n = ::write(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        chunk.remove_prefix(std::size_t(n));
    }
    return true;
}

}  // namespace

UpdateTransport::UpdateTransport(HttpsOptions options) : client_(std::move(options)) {}

std::expected<std::string, TransportError> UpdateTransport::fetch(const std::string& url, std::int64_t maxBytes,
                                                                  std::stop_token stop) {
    std::string gathered;
    const HttpsClient::Sink sink = [&gathered](std::string_view chunk) {
        gathered.append(chunk);
        return true;
    };
    if (auto result = client_.get(url, maxBytes, sink, stop); !result) return std::unexpected(result.error());
    return gathered;
}

std::expected<std::string, TransportError> UpdateTransport::download(const std::string& url, const std::string& folder,
                                                                     const std::string& name, std::int64_t maxBytes,
                                                                     std::stop_token stop) {
    if (auto secure = HttpsClient::requireHttps(url); !secure) return std::unexpected(secure.error());
    const std::string destination = folder + "/" + name;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return std::unexpected(TransportError::unreachable(destination));
    }
    auto opened = qevkit::OnboardingFileIO::openFolderRefusingUserLinks(folder, false);
    if (!opened) return std::unexpected(TransportError::unreachable(destination));
    const int folderFd = opened->get();
    if (::unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT) {
        return std::unexpected(TransportError::unreachable(destination + ": " + std::strerror(errno)));
    }
    qevkit::UniqueFd file(
        ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file || ::fchmod(file.get(), S_IRUSR | S_IWUSR) != 0) {
        if (file) ::unlinkat(folderFd, name.c_str(), 0);
        return std::unexpected(TransportError::unreachable(destination));
    }
    const HttpsClient::Sink sink = [&file](std::string_view chunk) { return writeAllOfChunk(file.get(), chunk); };
    auto result = client_.get(url, maxBytes, sink, stop);
    const bool closed = ::close(file.release()) == 0;
    if (!result || !closed) {
        ::unlinkat(folderFd, name.c_str(), 0);
        if (!result) return std::unexpected(result.error());
        return std::unexpected(TransportError::unreachable(destination + ": the file could not be closed"));
    }
    return destination;
}

}  // namespace appupdate
