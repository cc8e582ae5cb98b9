#include "vantorel/state/alerts/alerts_state.h"
