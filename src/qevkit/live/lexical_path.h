#pragma once
// Moved to core; kept until the last includes are switched over.
#include "qevkit/core/lexical_path.h"
