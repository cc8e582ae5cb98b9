#include "qevkit/history/records/kestrune_exchange.h"

#include <unordered_map>

#include "qevkit/history/records/stable_id.h"
#include "qevkit/history/records/user_characters.h"

namespace qevkit::history {

std::string KestruneExchange::contentDigest(const Raw& row) {
    std::string key;
    key.reserve(row.ts.size() + row.project.size() + row.branch.size() + row.role.size() + 84);
    key.append(row.ts).append("|").append(row.project).append("|").append(row.branch).append("|").append(row.role);
    key.append("|").append(UserCharacters::prefix(row.body, 80));
    return hexOf(djb2(key));
}

std::vector<KestruneExchange> KestruneExchange::assignStableIds(std::vector<Raw> rows) {
    std::vector<KestruneExchange> out;
    out.reserve(rows.size());
    std::unordered_map<std::string, int> seen;
    seen.reserve(rows.size());
    for (Raw& row : rows) {
        std::string id = contentDigest(row);
        const int n = ++seen[id];
        if (n > 1) id += "-" + std::to_string(n);
        out.push_back({std::move(id), std::move(row.ts), std::move(row.project), std::move(row.branch),
                       std::move(row.role), std::move(row.body)});
    }
    return out;
}

}  // namespace qevkit::history
