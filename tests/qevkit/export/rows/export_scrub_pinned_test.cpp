// The redaction's output pinned byte for byte on texts that probe its edges:
// secrets at the start and the end, secrets side by side, Unicode around
// them, caseless folding, broken UTF-8 and texts with nothing to take. Any
// change made for speed must leave every line of this table as it is.
#include <gtest/gtest.h>

#include <string>

#include "qevkit/export/rows/export_scrub.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace {

struct PinnedScrubRow {
    std::string input;
    std::string tokenShapes;  // scrubTokenShapes
    std::string secrets;      // IvuRedaction::redactSecrets
    std::string both;         // scrubText
};

// clang-format off
const PinnedScrubRow kPinnedScrubRows[] = {
        {"",
         "",
         "",
         ""},
        {"nothing secret in /home/alice/projects",
         "nothing secret in /home/alice/projects",
         "nothing secret in /home/alice/projects",
         "nothing secret in /home/alice/projects"},
        {"vld_abcdEFGH1234",
         "[redacted]",
         "vld_abcdEFGH1234",
         "[redacted]"},
        {"prefix vld_abcdEFGH1234",
         "prefix [redacted]",
         "prefix vld_abcdEFGH1234",
         "prefix [redacted]"},
        {"vld_abcdEFGH1234 suffix",
         "[redacted] suffix",
         "vld_abcdEFGH1234 suffix",
         "[redacted] suffix"},
        {"vld_abcdEFGH1234vli_ABCDEFGH9",
         "[redacted]",
         "vld_abcdEFGH1234vli_ABCDEFGH9",
         "[redacted]"},
        {"vld_abcdEFGH1234 vli_ABCDEFGH9 vlb_a-b_c-d_e",
         "[redacted] [redacted] [redacted]",
         "vld_abcdEFGH1234 vli_ABCDEFGH9 vlb_a-b_c-d_e",
         "[redacted] [redacted] [redacted]"},
        {"sk_live_4eC39HqLyjWDarjtT1zdp7dcsk_test_abcdefgh",
         "[redacted]_test_abcdefgh",
         "[REDACTED:api_key]",
         "[redacted]_test_abcdefgh"},
        {"Authorization: Bearer abc123def456ghi789",
         "[redacted]",
         "Authorization: [REDACTED:bearer]",
         "[redacted]"},
        {"authorization:Bearer abc123def456ghi789==",
         "[redacted]",
         "authorization:[REDACTED:bearer]",
         "[redacted]"},
        {"bearer bearer abc123def456ghi789",
         "bearer [redacted]",
         "bearer [REDACTED:bearer]",
         "bearer [redacted]"},
        {"Bearer BEARER abc123def456ghi789",
         "Bearer [redacted]",
         "Bearer [REDACTED:bearer]",
         "Bearer [redacted]"},
        {"bearer bearer bearer abc123def456ghi789",
         "bearer bearer [redacted]",
         "bearer bearer [REDACTED:bearer]",
         "bearer bearer [redacted]"},
        {"bearer\tbearer\nabc123def456ghi789",
         "bearer\t[redacted]",
         "bearer\tbearer\nabc123def456ghi789",
         "bearer\t[redacted]"},
        {"caf\xC3" "\xA9" " Bearer BEARER abc123def456ghi789",
         "caf\xC3" "\xA9" " Bearer [redacted]",
         "caf\xC3" "\xA9" " Bearer [REDACTED:bearer]",
         "caf\xC3" "\xA9" " Bearer [redacted]"},
        {"token bearer abc123def456ghi789",
         "token [redacted]",
         "token [REDACTED:bearer]",
         "token [redacted]"},
        {"bearer bearer",
         "bearer bearer",
         "bearer bearer",
         "bearer bearer"},
        {"Bearer token",
         "Bearer token",
         "Bearer token",
         "Bearer token"},
        {"the client sent Authorization: Bearer abc123def456ghi789 in a header the handler echoes back.",
         "the client sent [redacted] in a header the handler echoes back.",
         "the client sent Authorization: [REDACTED:bearer] in a header the handler echoes back.",
         "the client sent [redacted] in a header the handler echoes back."},
        {"AIzaSyA1b2C3d4E5f6G7h8I9j0KlMnOpQrStUvW",
         "[redacted]",
         "[REDACTED:api_key]",
         "[redacted]"},
        {"AIzaSyA1b2C3d4E5f6G7h8I9j0KlMnOpQrStUvWxyz",
         "[redacted]xyz",
         "[REDACTED:api_key]",
         "[redacted]xyz"},
        {"\xC3" "\xA9" "vld_abcdEFGH1234\xC3" "\xA9" "",
         "\xC3" "\xA9" "[redacted]\xC3" "\xA9" "",
         "\xC3" "\xA9" "vld_abcdEFGH1234\xC3" "\xA9" "",
         "\xC3" "\xA9" "[redacted]\xC3" "\xA9" ""},
        {"caf\xC3" "\xA9" " Bearer abc123def456ghi789 \xE2" "\x80" "\x94" " done",
         "caf\xC3" "\xA9" " [redacted] \xE2" "\x80" "\x94" " done",
         "caf\xC3" "\xA9" " [REDACTED:bearer] \xE2" "\x80" "\x94" " done",
         "caf\xC3" "\xA9" " [redacted] \xE2" "\x80" "\x94" " done"},
        {"\xE2" "\x80" "\x9C" "AIzaSyA1b2C3d4E5f6G7h8I9j0KlMnOpQrStUvW\xE2" "\x80" "\x9D" "",
         "\xE2" "\x80" "\x9C" "[redacted]\xE2" "\x80" "\x9D" "",
         "\xE2" "\x80" "\x9C" "[REDACTED:api_key]\xE2" "\x80" "\x9D" "",
         "\xE2" "\x80" "\x9C" "[redacted]\xE2" "\x80" "\x9D" ""},
        {"bearer\xC2" "\xA0" "abc123def456ghi789",
         "[redacted]",
         "bearer\xC2" "\xA0" "abc123def456ghi789",
         "[redacted]"},
        {"to\xE2" "\x84" "\xAA" "en abcdefgh12345678",
         "to\xE2" "\x84" "\xAA" "en abcdefgh12345678",
         "[REDACTED:token]",
         "[REDACTED:token]"},
        {"po\xC5" "\xBF" "tgres://user:pw@host/db",
         "po\xC5" "\xBF" "tgres://user:pw@host/db",
         "[REDACTED:connection_string]",
         "[REDACTED:connection_string]"},
        {"token abcdefgh12345678",
         "token abcdefgh12345678",
         "[REDACTED:token]",
         "[REDACTED:token]"},
        {"token abcdefghijklmnop",
         "token abcdefghijklmnop",
         "token abcdefghijklmnop",
         "token abcdefghijklmnop"},
        {"tokens[i + 1] in tokenizer loop",
         "tokens[i + 1] in tokenizer loop",
         "tokens[i + 1] in tokenizer loop",
         "tokens[i + 1] in tokenizer loop"},
        {"ghp_16C7e42F292c6912E7710c838347Ae178B4a",
         "ghp_16C7e42F292c6912E7710c838347Ae178B4a",
         "[REDACTED:token]",
         "[REDACTED:token]"},
        {"xoxb-1234567890-abcdefghij",
         "xoxb-1234567890-abcdefghij",
         "[REDACTED:token]",
         "[REDACTED:token]"},
        {"AKIAIOSFODNN7EXAMPLE",
         "AKIAIOSFODNN7EXAMPLE",
         "[REDACTED:aws_key]",
         "[REDACTED:aws_key]"},
        {"akiaiosfodnn7example",
         "akiaiosfodnn7example",
         "[REDACTED:aws_key]",
         "[REDACTED:aws_key]"},
        {"sk-proj-Abc123Def456Ghi789Jkl012",
         "sk-proj-Abc123Def456Ghi789Jkl012",
         "[REDACTED:api_key]",
         "[REDACTED:api_key]"},
        {"key_abcdefghij1234567890",
         "key_abcdefghij1234567890",
         "[REDACTED:api_key]",
         "[REDACTED:api_key]"},
        {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.abcdefghijk",
         "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.abcdefghijk",
         "[REDACTED:jwt]",
         "[REDACTED:jwt]"},
        {"OPENAI_API_KEY=sk-abc123def456ghi789",
         "OPENAI_API_KEY=sk-abc123def456ghi789",
         "OPENAI_API_KEY=[REDACTED:secret_value]",
         "OPENAI_API_KEY=[REDACTED:secret_value]"},
        {"export DB_PASSWORD = 'hunter2hunter2'",
         "export DB_PASSWORD = 'hunter2hunter2'",
         "export DB_PASSWORD = [REDACTED:secret_value]",
         "export DB_PASSWORD = [REDACTED:secret_value]"},
        {"MY_SECRET: \"s3cr3t value\"",
         "MY_SECRET: \"s3cr3t value\"",
         "MY_SECRET: [REDACTED:secret_value]",
         "MY_SECRET: [REDACTED:secret_value]"},
        {"postgres://user:pw@db.example.com:5432/app",
         "postgres://user:pw@db.example.com:5432/app",
         "[REDACTED:connection_string]",
         "[REDACTED:connection_string]"},
        {"mongodb+srv://u:p@cluster0/x?y=1",
         "mongodb+srv://u:p@cluster0/x?y=1",
         "[REDACTED:connection_string]",
         "[REDACTED:connection_string]"},
        {"QWxhZGRpbjpvcGVuIHNlc2FtZQ1234567890abcdefghijklmnop==",
         "QWxhZGRpbjpvcGVuIHNlc2FtZQ1234567890abcdefghijklmnop==",
         "[REDACTED:base64]",
         "[REDACTED:base64]"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"},
        {"-----BEGIN RSA PRIVATE KEY-----\nMIIEow\n-----END RSA PRIVATE KEY-----\nafter",
         "-----BEGIN RSA PRIVATE KEY-----\nMIIEow\n-----END RSA PRIVATE KEY-----\nafter",
         "[REDACTED:private_key]\nafter",
         "[REDACTED:private_key]\nafter"},
        {"-----BEGIN OPENSSH PRIVATE KEY-----\nnever ends",
         "-----BEGIN OPENSSH PRIVATE KEY-----\nnever ends",
         "[REDACTED:private_key]",
         "[REDACTED:private_key]"},
        {"-----BEGIN PUBLIC KEY-----\nabc\n-----END PUBLIC KEY-----",
         "-----BEGIN PUBLIC KEY-----\nabc\n-----END PUBLIC KEY-----",
         "-----BEGIN PUBLIC KEY-----\nabc\n-----END PUBLIC KEY-----",
         "-----BEGIN PUBLIC KEY-----\nabc\n-----END PUBLIC KEY-----"},
        {"Bearer abc123def456ghi789 ghp_16C7e42F292c6912E7710c838347Ae178B4a AKIAIOSFODNN7EXAMPLE",
         "[redacted] ghp_16C7e42F292c6912E7710c838347Ae178B4a AKIAIOSFODNN7EXAMPLE",
         "[REDACTED:bearer] [REDACTED:token] [REDACTED:aws_key]",
         "[redacted] [REDACTED:token] [REDACTED:aws_key]"},
        {"[redacted] Authorization: [redacted]",
         "[redacted] [redacted]",
         "[redacted] Authorization: [redacted]",
         "[redacted] [redacted]"},
        {"\xE6" "\x97" "\xA5" "\xE6" "\x9C" "\xAC" " token abcdefgh12345678 \xE6" "\x97" "\xA5" "\xE6" "\x9C" "\xAC" "",
         "\xE6" "\x97" "\xA5" "\xE6" "\x9C" "\xAC" " token abcdefgh12345678 \xE6" "\x97" "\xA5" "\xE6" "\x9C" "\xAC" "",
         "\xE6" "\x97" "\xA5" "\xE6" "\x9C" "\xAC" " [REDACTED:token] \xE6" "\x97" "\xA5" "\xE6" "\x9C" "\xAC" "",
         "\xE6" "\x97" "\xA5" "\xE6" "\x9C" "\xAC" " [REDACTED:token] \xE6" "\x97" "\xA5" "\xE6" "\x9C" "\xAC" ""},
        {"\xF0" "\x9F" "\x94" "\x91" "sk_live_4eC39HqLyjWDarjtT1zdp7dc\xF0" "\x9F" "\x94" "\x91" "",
         "\xF0" "\x9F" "\x94" "\x91" "[redacted]\xF0" "\x9F" "\x94" "\x91" "",
         "\xF0" "\x9F" "\x94" "\x91" "[REDACTED:api_key]\xF0" "\x9F" "\x94" "\x91" "",
         "\xF0" "\x9F" "\x94" "\x91" "[redacted]\xF0" "\x9F" "\x94" "\x91" ""},
        {"invalid \xFF" "\xFE" " bytes Bearer abc123def456ghi789",
         "invalid \xEF" "\xBF" "\xBD" "\xEF" "\xBF" "\xBD" " bytes [redacted]",
         "invalid \xFF" "\xFE" " bytes [REDACTED:bearer]",
         "invalid \xEF" "\xBF" "\xBD" "\xEF" "\xBF" "\xBD" " bytes [redacted]"},
        {"vld_short vld_",
         "vld_short vld_",
         "vld_short vld_",
         "vld_short vld_"},
        {"Bearer",
         "Bearer",
         "Bearer",
         "Bearer"},
        {"sk_",
         "sk_",
         "sk_",
         "sk_"},
};
// clang-format on

TEST(ExportScrubPinned, EveryRowGivesItsPinnedBytes) {
    for (const PinnedScrubRow& row : kPinnedScrubRows) {
        EXPECT_EQ(qevkit::ExportScrub::scrubTokenShapes(row.input), row.tokenShapes) << row.input;
        EXPECT_EQ(qevkit::IvuRedaction::redactSecrets(row.input), row.secrets) << row.input;
        EXPECT_EQ(qevkit::ExportScrub::scrubText(row.input), row.both) << row.input;
        std::string scratch = "left from before";
        EXPECT_EQ(qevkit::ExportScrub::scrubTextInto(row.input, scratch), row.both) << row.input;
    }
}

// The same rows joined into one text, each pair apart and then directly
// side by side: what one row's secret leaves must not change what the next
// row's gives, nor the other way round, beyond what the whole-text scan says.
TEST(ExportScrubPinned, JoinedRowsAgreeWithTheWholeTextScan) {
    for (const PinnedScrubRow& a : kPinnedScrubRows) {
        for (const PinnedScrubRow& b : kPinnedScrubRows) {
            for (const std::string& text : {a.input + " " + b.input, a.input + b.input}) {
                ASSERT_EQ(qevkit::IvuRedaction::redactSecrets(text),
                          qevkit::IvuRedaction::redactSecretsScanningWholeText(text))
                    << text;
                std::string scratch;
                ASSERT_EQ(qevkit::ExportScrub::scrubTextInto(text, scratch), qevkit::ExportScrub::scrubText(text))
                    << text;
            }
        }
    }
}

// Each secret slid through every place of a text longer than the scan's
// blocks, with ASCII or Unicode around it: the fast path gives what the
// whole-text scan gives, wherever the secret's first bytes fall.
TEST(ExportScrubPinned, SecretsGiveTheSameAtEveryOffset) {
    const std::string secrets[] = {
        "vld_abcdEFGH1234",
        "sk_live_4eC39HqLyjWDarjtT1zdp7dc",
        "Authorization: Bearer abc123def456ghi789",
        "AIzaSyA1b2C3d4E5f6G7h8I9j0KlMnOpQrStUvW",
        "token abcdefgh12345678",
        "ghp_16C7e42F292c6912E7710c838347Ae178B4a",
        "OPENAI_API_KEY=sk-abc123def456ghi789",
        "postgres://user:pw@db.example.com:5432/app",
        "QWxhZGRpbjpvcGVuIHNlc2FtZQ1234567890abcdefghijklmnop==",
        "-----BEGIN RSA PRIVATE KEY-----\nMIIEow\n-----END RSA PRIVATE KEY-----",
        "to\xE2\x84\xAA"
        "en abcdefgh12345678",
    };
    for (const std::string& around : {std::string("x"), std::string("\xC3\xA9")}) {
        for (const std::string& secret : secrets) {
            for (std::size_t before = 0; before < 40; ++before) {
                std::string text;
                for (std::size_t i = 0; i < before; ++i) text += i % 5 == 4 ? std::string(" ") : around;
                text += secret;
                for (std::size_t i = 0; i < 20; ++i) text += around;
                ASSERT_EQ(qevkit::IvuRedaction::redactSecrets(text),
                          qevkit::IvuRedaction::redactSecretsScanningWholeText(text))
                    << text;
                std::string scratch;
                ASSERT_EQ(qevkit::ExportScrub::scrubTextInto(text, scratch), qevkit::ExportScrub::scrubText(text))
                    << text;
            }
        }
    }
}

}  // namespace
