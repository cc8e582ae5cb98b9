/*
 * Builds short hexadecimal identities from text: djb2 hashes the bytes, hexOf prints the hash, and
 * make cuts each part, joins the parts with "|" and applies both.
 */
#include "qevkit/history/records/stable_id.h"

#include "qevkit/history/records/user_characters.h"

namespace qevkit::history {

std::uint64_t djb2(std::string_view bytes) {
    std::uint64_t h = 5381;
    for (unsigned char b : bytes) h = h * 33 + b;
    return h;
}

std::string hexOf(std::uint64_t hash) {
    static constexpr char digits[] = "0123456789abcdef";
    // Zero needs its own case because the loop below would add no digit. Other values print most
    // significant digit first, so hexOf(255) gives "ff".
    if (hash == 0) return "0";
    std::string out;
    while (hash) {
        out.insert(out.begin(), digits[hash & 0xf]);
        hash >>= 4;
    }
    return out;
}

std::string KestruneStableID::make(std::initializer_list<std::string_view> parts) {
    std::string joined;
    bool first = true;
    for (std::string_view part : parts) {
        if (!first) joined += '|';
        first = false;
        joined += UserCharacters::prefix(part, 120);
    }
    return hexOf(djb2(joined));
}

}  // namespace qevkit::history
