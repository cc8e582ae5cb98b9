/*
 * Gives archive exchanges an identity computed from their content. digestOf hashes a row's time,
 * project, branch, role and opening text, and assignStableIds turns each digest into a hexadecimal
 * id, numbering repeats in the order the rows arrive. Feeding djb2 part by part gives the same
 * hash as hashing the joined key, so contentDigest equals hexOf(djb2(...)) over that key.
 */
#include "qevkit/history/records/kestrune_exchange.h"

#include <unordered_map>

#include "qevkit/history/records/stable_id.h"
#include "qevkit/history/records/user_characters.h"

namespace qevkit::history {

namespace {

// djb2 of "ts|project|branch|role|<first 80 characters of body>", fed part
// by part so no key text is built.
std::uint64_t digestOf(const KestruneExchange::Raw& row) {
    std::uint64_t h = 5381;
    auto feed = [&h](std::string_view bytes) {
        for (unsigned char b : bytes) h = h * 33 + b;
    };
    feed(row.ts);
    feed("|");
    feed(row.project);
    feed("|");
    feed(row.branch);
    feed("|");
    feed(row.role);
    feed("|");
    // Only the first 80 user-visible characters of the body count, so rows equal in every other
    // field and differing only later in the body share a digest and are told apart by the suffix.
    feed(UserCharacters::prefixView(row.body, 80));
    return h;
}

}  // namespace

std::string KestruneExchange::contentDigest(const Raw& row) { return hexOf(digestOf(row)); }

std::vector<KestruneExchange> KestruneExchange::assignStableIds(std::vector<Raw> rows) {
    std::vector<KestruneExchange> out;
    out.reserve(rows.size());
    std::unordered_map<std::uint64_t, int> seen;
    seen.reserve(rows.size());
    for (Raw& row : rows) {
        const std::uint64_t digest = digestOf(row);
        std::string id = hexOf(digest);
        // The count is per digest within this call only; the same rows in another order hand "-2"
        // to a different row.
        const int n = ++seen[digest];
        if (n > 1) id += "-" + std::to_string(n);
        out.push_back({std::move(id), std::move(row.ts), std::move(row.project), std::move(row.branch),
                       std::move(row.role), std::move(row.body)});
    }
    return out;
}

}  // namespace qevkit::history
