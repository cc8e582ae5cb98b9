#pragma once
#include <string>
#include <string_view>

#include "qevkit/export/rows/export_scrub_memo.h"
#include "qevkit/review/records/qev_finding_bodies.h"

namespace qevkit {

class ExportJsonText;
struct QevReview;

namespace ExportRows {

// The review rows of a large export written straight into its text, each
// byte for byte what qevRow() gives once printed. Short texts repeat across
// records (names, roots, seats, severities, verdicts): each is scrubbed and
// quoted once per writer. One writer per thread.
class ReviewRowText {
public:
    ReviewRowText();
    void write(ExportJsonText& out, const QevReview& review);

private:
    void scrubbedTo(ExportJsonText& out, std::string_view text);

    ExportScrubMemo memo_;
    std::string scratch_;
    // Records read again for their findings' long texts.
    QevFindingBodies::Scratch bodies_;
};

}  // namespace ExportRows

}  // namespace qevkit
