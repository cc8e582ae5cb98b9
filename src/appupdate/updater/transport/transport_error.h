#pragma once
#include <cstdint>
#include <string>

namespace appupdate {

// Why a transfer over https did not deliver.
struct TransportError {
    enum class Kind {
        insecure,     // text: the refused address's scheme, lower case ("http" for a refused redirect)
        http,         // status: the answer's status, 0 when there was no HTTP answer
        unreachable,  // text: the reason (network, time-out, cancel, a file that could not be written)
        tooLarge,     // cap: the byte cap the transfer passed
    };
    Kind kind;
    std::string text;
    long status = 0;
    std::int64_t cap = 0;
    bool operator==(const TransportError&) const = default;

    static TransportError insecure(std::string scheme) { return {Kind::insecure, std::move(scheme)}; }
    static TransportError http(long code) { return {Kind::http, {}, code}; }
    static TransportError unreachable(std::string why) { return {Kind::unreachable, std::move(why)}; }
    static TransportError tooLarge(std::int64_t cap) { return {Kind::tooLarge, {}, 0, cap}; }
};

}  // namespace appupdate
