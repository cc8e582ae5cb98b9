// Redaction searches only the stretches of a text where a pattern's match
// can lie; that must find exactly what running every pattern over the whole
// text finds.
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = fuzzsupport::text(data, size);
    const std::string quick = qevkit::IvuRedaction::redactSecrets(text);
    const std::string whole = qevkit::IvuRedaction::redactSecretsScanningWholeText(text);
    FUZZ_CHECK(quick == whole, "redacted: " + quick + "\nwhole-text scan: " + whole);
    return 0;
}
