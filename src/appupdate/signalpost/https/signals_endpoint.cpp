/*
 * Returns the signals endpoint that the build defines as a macro.
 */
#include "appupdate/signalpost/https/signals_https_transport.h"

namespace appupdate {

std::string signalsEndpoint() { return VANTOREL_SIGNALS_ENDPOINT; }

}  // namespace appupdate
