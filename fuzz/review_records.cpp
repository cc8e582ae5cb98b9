// A review record written by the review worker, or by anything that can
// write into a repository's .qev/findings folder.
#include "qevkit/review/records/qev_record_reader.h"
#include "support/fuzz_support.h"

using namespace qevkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ManualClock clock;
    static const QevAckedIds acked = {"ack-1", "r1"};
    const std::string path = "/home/user/project/.qev/findings/record.json";
    auto first = QevService::parseReview(fuzzsupport::text(data, size), path, acked, clock);
    if (!first) return 0;
    FUZZ_CHECK(first->path == path, first->path);
    // Reading is a pure function of the bytes.
    auto second = QevService::parseReview(fuzzsupport::text(data, size), path, acked, clock);
    FUZZ_CHECK(second && *second == *first, first->id);
    return 0;
}
