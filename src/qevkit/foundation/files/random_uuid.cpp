#include "qevkit/foundation/files/random_uuid.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace qevkit {

namespace {

// Fills `out` from getrandom, or from /dev/urandom on kernels without it.
int fillRandom(std::uint8_t* out, std::size_t size) {
    std::size_t filled = 0;
    int fallback = -1;
    while (filled < size) {
        ssize_t n;
        if (fallback >= 0) {
            n = ::read(fallback, out + filled, size - filled);
        } else {
            n = ::getrandom(out + filled, size - filled, 0);
            if (n < 0 && errno == ENOSYS) {
                fallback = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
                if (fallback < 0) return errno;
                continue;
            }
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = n < 0 ? errno : EIO;
            if (fallback >= 0) ::close(fallback);
            return err;
        }
        filled += static_cast<std::size_t>(n);
    }
    if (fallback >= 0) ::close(fallback);
    return 0;
}

}  // namespace

std::expected<std::string, int> randomUuidString() {
    std::array<std::uint8_t, 16> bytes{};
    if (int err = fillRandom(bytes.data(), bytes.size()); err != 0) return std::unexpected(err);
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

bool isUuidString(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen != (c == '-')) return false;
        if (!hyphen && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace qevkit
