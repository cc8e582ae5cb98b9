#pragma once

namespace qevkit::QevService {

// How a value a repository's .qev/config.json already holds is treated when
// the desktop writes its settings there.
enum class RoutingWrite {
    preserveExisting,  // the repository's own value wins where the writer allows it
    operatorChoice,    // the operator just changed it: the desktop's value overwrites
};

}  // namespace qevkit::QevService
