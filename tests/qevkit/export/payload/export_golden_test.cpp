// The export's bytes pinned whole: reviews held as the refresh holds them
// (their findings' long texts left out and read again from the records on
// disk) and reviews held whole, with texts at the scrub's and the quoting's
// edges, against a file written once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/export/payload/export_payload.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/records/qev_review.h"
#include "support/test_env.h"

using namespace qevkit;
using nlohmann::json;

namespace {

const TimePoint kGoldenNow{std::chrono::seconds{1'773'479'702}};
// The folder of this run's test folders, written so in the pinned file.
constexpr std::string_view kRunFolderWord = "<run>";

// Texts each record takes in turn: secrets of every shape at a text's start
// and end and next to each other, words that only look like them, unicode
// (a Kelvin sign folds to "k"), quotes, reverse solidi, controls and "/".
const std::vector<std::string> kTexts = {
    "plain words and nothing else",
    "Bearer abcdefgh12345678",
    "see the bearer token in the header, then bearer bearer Zm9vYmFyYmF6cXV4",
    "Authorization: Basic dXNlcjpwYXNz and more",
    "vld_ABCDEFGH1234 vli_short vlb_abcdefgh_-12",
    "sk_live_12345678abcdefgh/sk_test_ABCDEFGH12345678",
    "AIzaSyA1234567890abcdefghijklmnopqrstuvw",
    "postgres://user:pw@db.example.com:5432/app?ssl=true",
    "ghp_16C7e42F292c6912E7710c838347Ae178B4a at the end",
    "AKIAIOSFODNN7EXAMPLE",
    "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.abcdefgh12345678",
    "API_TOKEN=\"hunter2hunter2\" and DB_PASSWORD: s3cretvalue",
    "QWxhZGRpbjpvcGVuIHNlc2FtZUFsYWRkaW46b3BlbiBzZXNhbWU1234567890ab==",
    "-----BEGIN RSA PRIVATE KEY-----\nMIIEowIBAAKCAQEA\n-----END RSA PRIVATE KEY-----",
    "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x94\x92 \xe2\x84\xaa" "ey_ABCDEFGHIJKLMNOPQRSTUV1234",
    "quote \" reverse \\ solidus / tab \t line\nfeed \x01 bell \x07 end",
    "token abcdefgh12345678xyz and Token   ABCDEFGHIJKLMNOP",
    std::string(300, 'a') + " Bearer " + std::string(50, 'Z') + "9",
    "xoxb-1234567890-abcdefghij sk-proj-Abc123Def456Ghi789Jkl012",
    "",
};

std::string textAt(std::size_t i) { return kTexts[i % kTexts.size()]; }

// The fixture record with its texts replaced by the table's, from `n` on.
std::string recordText(std::size_t n, const std::string& root) {
    json record = json::parse(testsupport::readFile(testsupport::fixturePath("review/full_panel.json")));
    record["id"] = "qev_golden_" + std::to_string(n);
    record["headline"] = textAt(n);
    record["project"]["repo_root"] = root;
    record["project"]["display_name"] = "project " + textAt(n + 3);
    std::size_t k = n;
    for (auto& [seat, member] : record["members"].items()) {
        member["summary"] = textAt(++k);
        for (auto& finding : member["findings"]) {
            finding["title"] = textAt(++k);
            ++k;
            finding["detail"] = textAt(k) + " | " + textAt(k + 7);
            finding["file"] = k % 3 ? "src/parse_" + std::to_string(k % 5) + ".c" : "src/caf\xc3\xa9/\"q\" \\ x.c";
        }
    }
    return record.dump();
}

ExportSnapshot goldenSnapshot(std::span<const QevReview> reviews) {
    ExportSnapshot s;
    s.generatedAt = kGoldenNow;
    s.version = "1.2.3";
    s.build = "456";
    s.unread = 7;
    s.reviews = reviews;
    return s;
}

std::string exported(std::span<const QevReview> reviews, unsigned parts) {
    return ExportPayload::textInPieces(ExportKind::qev, goldenSnapshot(reviews), false, parts).joined();
}

std::string withRunFolderWord(std::string text, const std::string& runFolder) {
    // As the export writes it: every "/" escaped.
    std::string folder;
    for (char c : runFolder) folder += c == '/' ? std::string("\\/") : std::string(1, c);
    for (std::size_t at = text.find(folder); at != std::string::npos;
         at = text.find(folder, at + kRunFolderWord.size()))
        text.replace(at, folder.size(), kRunFolderWord);
    return text;
}

TEST(ExportGolden, TheQevExportIsTheFileWrittenBefore) {
    const std::string home = testsupport::TestEnv::current().home;
    const ManualClock clock;
    std::vector<QevReview> reviews;
    for (std::size_t n = 0; n < 2 * kTexts.size(); ++n) {
        const std::string root = home + "/p" + std::to_string(n % 3);
        const std::string path = root + "/.qev/findings/qev_golden_" + std::to_string(n) + ".json";
        testsupport::writeFile(path, recordText(n, root));
        auto read = QevService::parseReview(testsupport::readFile(path), path, {}, clock);
        ASSERT_TRUE(read) << path;
        // Every other review as the refresh holds it, the rest whole.
        if (n % 2 == 0) QevFindingBodies::leaveOut(*read, *QevRecordStamp::of(path));
        reviews.push_back(std::move(*read));
    }
    // Bytes that are not UTF-8 reach the export only from a review held whole.
    QevReview odd = reviews.back();
    odd.id = "qev_golden_odd";
    odd.headline = "cut \xe2\x82 then \xff\xfe and Bearer abc\x80" "defghijkl";
    odd.members.front().summary = std::string("\xc3", 1);
    reviews.push_back(std::move(odd));

    const std::string runFolder = std::filesystem::path(testsupport::TestEnv::current().root).parent_path();
    const std::string golden = testsupport::readFile(testsupport::fixturePath("export/golden_qev.json"));
    // Made as the menu makes it (one chunk: the rows fit in one).
    const std::string text = withRunFolderWord(exported(reviews, 4), runFolder);
    EXPECT_EQ(text.size(), golden.size());
    if (text != golden) {
        // What was made, kept to compare by eye.
        const std::string made = testsupport::TestEnv::current().root + "/golden-made.json";
        std::ofstream(made) << text;
        ADD_FAILURE() << "the export differs from the pinned file; made: " << made;
    }
}

// The rows made in chunks on many threads are the rows made on one: reviews
// over several chunks and folders, their texts met again in every chunk,
// held as the refresh holds them (read again from the records, one record
// changed since it was read) or whole.
TEST(ExportGolden, TheTextMadeOnManyThreadsIsTheTextMadeOnOne) {
    const std::string home = testsupport::TestEnv::current().home;
    const ManualClock clock;
    std::vector<QevReview> reviews;
    const std::size_t count = 3 * ExportPayload::kRowsPerChunk + 5;
    for (std::size_t n = 0; n < count; ++n) {
        const std::string root = home + "/chunks" + std::to_string(n % 5);
        const std::string path = root + "/.qev/findings/qev_golden_" + std::to_string(n) + ".json";
        testsupport::writeFile(path, recordText(n, root));
        auto read = QevService::parseReview(testsupport::readFile(path), path, {}, clock);
        ASSERT_TRUE(read) << path;
        if (n % 4 != 3) QevFindingBodies::leaveOut(*read, *QevRecordStamp::of(path));
        reviews.push_back(std::move(*read));
    }
    // Written again after it was read: its texts stay out, on any thread.
    const std::size_t changed = ExportPayload::kRowsPerChunk + 1;
    testsupport::writeFile(reviews[changed].path, recordText(changed + 1, home + "/chunks1") + " ");

    const std::string one = exported(reviews, 1);
    for (unsigned threads : {2u, 3u, 8u}) {
        const ExportText text = ExportPayload::textInPieces(ExportKind::qev, goldenSnapshot(reviews), false, threads);
        // The envelope, a piece a chunk, the rest.
        EXPECT_EQ(text.pieces.size(), 2 + (count + ExportPayload::kRowsPerChunk - 1) / ExportPayload::kRowsPerChunk);
        EXPECT_TRUE(text.joined() == one) << "on " << threads << " threads";
    }
    // And both are the printed value of the same payload.
    EXPECT_TRUE(ExportPayload::serialise(ExportPayload::build(ExportKind::qev, goldenSnapshot(reviews), false)) ==
                one);
}

}  // namespace
