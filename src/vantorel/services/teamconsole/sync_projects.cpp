/*
 * Returns the ids in stored order. A missing value, or one that is not an array, gives an empty
 * list.
 */
#include "vantorel/services/teamconsole/sync_projects.h"

namespace vantorel {

std::vector<std::string> syncSelectedProjects(const qevkit::Defaults& defaults) {
    std::vector<std::string> projects;
    const auto stored = defaults.value("syncSelectedProjects");
    if (!stored || !stored->is_array()) return projects;
    for (const auto& id : *stored)
        if (id.is_string()) projects.push_back(id.get<std::string>());
    return projects;
}

}  // namespace vantorel
