#include "qevkit/foundation/redaction/ivu_redaction.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <vector>

using namespace qevkit;
using IvuRedaction::redactHomePrefix;
using IvuRedaction::redactSecrets;

namespace {

struct RedactionCase {
    const char* name;
    std::string input;
    std::string expected;
};

const std::string kKeyBody = "MIIEvQIBADANBgkqhkiG9w0BAQEFAASC\nBKcwggSjAgEAAoIBAQC7\n";
const std::string k40Mixed = "Ab3dEf6hIj9lMn2pQr5tUv8xYz1bCd4fGh7jKl0n";  // 40 characters

std::string repeated(const std::string& unit, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() < bytes) text += unit;
    return text;
}

// Texts built to make a pattern start over and over inside one long stretch:
// each of them once took time growing with the square of its length.
struct Adversarial {
    const char* name;
    std::string unit;
};
const Adversarial kAdversarial[] = {
    {"unclosed private key headers", "-----BEGIN RSA PRIVATE KEY-----\n"},
    {"private key headers on one line", "-----BEGIN PRIVATE KEY-----"},
    {"TOKEN without spaces", "TOKEN"},
    {"TOKEN words", "TOKEN "},
    {"names with a sign and no value", "X_TOKEN="},
    {"names with an open quote", "X_TOKEN=\""},
    {"JWT starts in one run", "eyJ-"},
    {"bearer words", "bearer "},
    {"token words and tabs", "token \t"},
    {"key prefixes", "sk-"},
    {"key- prefixes", "key-"},
    {"AWS prefixes", "AKIA"},
    {"Google prefixes", "AIza"},
    {"scheme separators", "a://"},
    {"letters only", "a"},
};

// Runs `work` in a child process: whether it finished, successfully, within
// `limit`. A child that runs over is killed, so a slow path fails the test
// instead of holding it up for minutes.
bool finishesWithin(std::chrono::seconds limit, const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    if (child < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

}  // namespace

TEST(IvuRedaction, ReplacesEachKindOfSecret) {
    const RedactionCase cases[] = {
        {"private key block between sentences",
         "Before.\n-----BEGIN RSA PRIVATE KEY-----\n" + kKeyBody + "-----END RSA PRIVATE KEY-----\nAfter.",
         "Before.\n[REDACTED:private_key]\nAfter."},
        {"two blocks are two markers, shortest match",
         "-----BEGIN PRIVATE KEY-----\nA\n-----END PRIVATE KEY----- mid -----BEGIN EC PRIVATE KEY-----\nB\n"
         "-----END EC PRIVATE KEY----- end",
         "[REDACTED:private_key] mid [REDACTED:private_key] end"},
        {"OpenPGP armour", "x -----BEGIN PGP PRIVATE KEY BLOCK-----\nlQOYBF\n-----END PGP PRIVATE KEY BLOCK----- y",
         "x [REDACTED:private_key] y"},
        {"begin line without end takes the rest", "keep\n-----BEGIN OPENSSH PRIVATE KEY-----\n" + kKeyBody + "tail",
         "keep\n[REDACTED:private_key]"},
        {"public key is not a secret", "-----BEGIN PUBLIC KEY-----", "-----BEGIN PUBLIC KEY-----"},
        {"connection string up to the space", "connect to postgres://admin:hunter2@db.internal:5432/app now",
         "connect to [REDACTED:connection_string] now"},
        {"connection string up to the quote, any case", "url='MongoDB+srv://u:p@cluster0.example.net/x' ok",
         "url='[REDACTED:connection_string]' ok"},
        {"http is not a database URL", "see https://example.com/a", "see https://example.com/a"},
        {"bearer", "Authorization: Bearer abcDEF12.xyz== done", "Authorization: [REDACTED:bearer] done"},
        {"bearer too short", "bearer abc1234", "bearer abc1234"},
        {"token with a digit", "token abcdefghijk1", "[REDACTED:token]"},
        {"token of letters only is a word", "token abcdefghijkl", "token abcdefghijkl"},
        {"GitHub token", "push with ghp_A1b2C3d4E5f6G7h8 please", "push with [REDACTED:token] please"},
        {"GitHub fine-grained token", "github_pat_11ABCDEFG0123456789_abc", "[REDACTED:token]"},
        {"Anthropic key with underscore", "sk_ant-api03-abcdefghij", "[REDACTED:token]"},
        {"Slack token", "xoxb-1234567890-abcdef", "[REDACTED:token]"},
        {"AWS key id", "id=AKIAIOSFODNN7EXAMPLE.", "id=[REDACTED:aws_key]."},
        {"AWS key id must be exactly 16 after the prefix", "AKIAIOSFODNN7EXAMPLEX", "AKIAIOSFODNN7EXAMPLEX"},
        {"Google API key", "maps key=AIzaSyA1b2C3d4E5f6G7h8I9j0KlMnOpQrStUvW&q=x", "maps key=[REDACTED:api_key]&q=x"},
        {"Google's prefix and too few after it", "AIzaSyA1b2C3d4E5f6G7h8I9j0KlMnOpQrStUv",
         "AIzaSyA1b2C3d4E5f6G7h8I9j0KlMnOpQrStUv"},
        {"secret API key", "use sk-live0123456789abc", "use [REDACTED:api_key]"},
        {"key prefix without a digit is left", "pk_abcdefghijklmnop", "pk_abcdefghijklmnop"},
        {"key- with a digit", "key-abcdefghij0123456789", "[REDACTED:api_key]"},
        {"key- without a digit", "key-abcdefghijklmnopqrstu", "key-abcdefghijklmnopqrstu"},
        {"JWT", "jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U end",
         "jwt [REDACTED:jwt] end"},
        {"quoted password keeps name, spaces and sign", "DB_PASSWORD = \"s3cr3t value\"\nnext",
         "DB_PASSWORD = [REDACTED:secret_value]\nnext"},
        {"colon form", "MY_API_KEY: abcd", "MY_API_KEY: [REDACTED:secret_value]"},
        {"three characters are left", "DB_PASSWORD=abc", "DB_PASSWORD=abc"},
        {"bare PASSWORD is left", "PASSWORD=hunter22", "PASSWORD=hunter22"},
        {"lower-case name is left", "db_password=hunter22", "db_password=hunter22"},
        {"base64 with digits", "blob " + k40Mixed + " end", "blob [REDACTED:base64] end"},
        {"longer run goes whole", "x " + k40Mixed + k40Mixed + "+/== y", "x [REDACTED:base64] y"},
        {"letters only run is left", "x " + std::string(45, 'a') + " y", "x " + std::string(45, 'a') + " y"},
        {"39 characters are left", k40Mixed.substr(1), k40Mixed.substr(1)},
        {"empty", "", ""},
        {"plain prose, other scripts", "Ünïcödé prose — 日本語 token.", "Ünïcödé prose — 日本語 token."},
    };
    for (const auto& c : cases) EXPECT_EQ(redactSecrets(c.input), c.expected) << c.name;
}

TEST(IvuRedaction, RedactingTwiceChangesNothingMore) {
    const std::string text = "DB_PASSWORD='abcdef' and Bearer abcdefgh123 and postgres://u:p@h/d and " + k40Mixed +
                             "\n-----BEGIN PRIVATE KEY-----\nabc";
    const std::string once = redactSecrets(text);
    EXPECT_NE(once, text);
    EXPECT_EQ(redactSecrets(once), once);
    EXPECT_EQ(once.find(k40Mixed), std::string::npos);
}

TEST(IvuRedaction, UnchangedTextKeepsItsBytes) {
    const std::string notUtf8 = "plain \xff\xfe bytes";
    EXPECT_EQ(redactSecrets(notUtf8), notUtf8);
}

TEST(IvuRedaction, HomeFoldersBecomeTheTildeForm) {
    struct HomeCase {
        const char* text;
        const char* home;
        const char* expected;
    };
    const HomeCase cases[] = {
        {"/Users/me", "/Users/me", "~"},
        {"/Users/me/src/app", "/Users/me", "~/src/app"},
        {"/Users/me/src/app", "/Users/me/", "~/src/app"},
        {"/Users/other/x", "/Users/me", "~/x"},
        {"/Users/other", "/Users/me", "/Users/other"},
        {"/opt/tools/", "/Users/me", "/opt/tools"},
        {"/home/dev/./proj//a/../b", "/home/dev", "~/proj/b"},
        {"/home/devil/x", "/home/dev", "~/x"},
        {"/srv/home/dev/x", "/home/dev", "/srv/home/dev/x"},
        {"/root/project", "/root", "~/project"},
        {"/root/project", "", "/root/project"},
        {"/home/me/x", "", "~/x"},
        {"~/notes", "/home/me", "~/notes"},
        {"", "/home/me", ""},
        {"relative/./path/", "/home/me", "relative/path"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redactHomePrefix(c.text, c.home), c.expected) << c.text << " with home " << c.home;
}

// The fast path runs each expression only where its match can lie; over
// texts stitched from secrets, near misses and awkward characters it must
// give exactly what running every expression over the whole text gives.
TEST(IvuRedaction, FastPathAgreesWithWholeTextScan) {
    const std::vector<std::string> pieces = {
        " ",
        "\n",
        "\t",
        "=",
        ":",
        "\"",
        "'",
        "/",
        "+",
        "==",
        "-",
        "_",
        ".",
        "é",
        "日本",
        "\xE2\x84\xAA",
        "\xC5\xBF",
        "\xff",
        "token",
        "TOKEN",
        "to\xE2\x84\xAA"
        "en",
        "bearer",
        "Bearer",
        "bearer\t",
        "Token ",
        "tokens",
        "postgres",
        "mongodb+srv",
        "://",
        "sk",
        "pk-",
        "rk_",
        "key-",
        "key_",
        "gh",
        "ghp_",
        "github_pat_",
        "sk_ant",
        "xoxb-",
        "AKIA",
        "akia",
        "AIza",
        "eyJ",
        "DB_PASSWORD",
        "MY_API_KEY",
        "SECRET",
        "X_TOKEN",
        "abcdefghij",
        "0123456789",
        "ABCDEFGHIJKLMNOP",
        "aB3",
        k40Mixed,
        "-----BEGIN RSA PRIVATE KEY-----",
        "-----END RSA PRIVATE KEY-----",
        "-----BEGIN PGP PRIVATE KEY BLOCK-----",
        "[REDACTED:token]",
        "u:p@host:5432/db",
    };
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
        ASSERT_EQ(redactSecrets(text), IvuRedaction::redactSecretsScanningWholeText(text)) << text;
    }
}

// The first pass that rules texts out reads sixteen bytes at a time: a secret
// of each kind, and runs of base64 just long enough and one short, placed at
// every offset across those blocks, after ASCII and two-, three- and
// four-byte characters, are each found as the whole-text scan finds them.
TEST(IvuRedaction, SecretsAtEveryPlaceOfABlockAreFound) {
    const std::vector<std::string> secrets = {
        "ghp_16C7e42F292c6912E7710c838347Ae178B4a",
        "github_pat_11ABCDEFG0123456789abc",
        "sk_ant-api03-abcdefgh1234",
        "xoxb-1234567890-abcdef",
        "AKIAIOSFODNN7EXAMPLE",
        "akiaiosfodnn7example",
        "AIzaSyA1234567890abcdefghijklmnopqrstuvw",
        "sk-proj-Abc123Def456Ghi789Jkl012",
        "rk_live0123456789abcd",
        "key_0123456789abcdefghijklmnop",
        "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.abcdefgh12345678",
        "DB_PASSWORD=hunter2hunter2",
        "MY_API_KEY: 'abcd1234'",
        "X_SECRET=abcdef",
        "APP_TOKEN=abcdef",
        "DB_CREDENTIAL=abcdef",
        "X_PASSWD=abcdef",
        "Bearer abcdefgh12345678",
        "BEARER\tABCDEFGH12345678",
        "token abcdefghijkl1234",
        "To\xE2\x84\xAA" "en abcdefghijkl1234",
        "mongodb+srv://u:p@host/db",
        "POSTGRES://u:p@h/db",
        "-----BEGIN RSA PRIVATE KEY-----\nMIIE\n-----END RSA PRIVATE KEY-----",
        "-----BEGIN OPENSSH PRIVATE KEY-----\nb3Blbn",
        k40Mixed,
        k40Mixed + "9==",
    };
    // Bytes no word goes on through: "·", "—", a padlock.
    const std::vector<std::string> fillers = {".", " ", "\xC2\xB7", "\xE2\x80\x94", "\xF0\x9F\x94\x92", "\n"};
    for (const std::string& secret : secrets)
        for (const std::string& filler : fillers)
            for (int before = 0; before <= 33; ++before) {
                std::string text;
                for (int i = 0; i < before; ++i) text += filler;
                text += secret;
                for (int i = 0; i < (before * 7) % 19; ++i) text += filler;
                const std::string whole = IvuRedaction::redactSecretsScanningWholeText(text);
                ASSERT_NE(whole, text) << text;
                ASSERT_TRUE(IvuRedaction::mayHoldSecrets(text)) << text;
                ASSERT_EQ(redactSecrets(text), whole) << text;
            }
    // One short of a long run: nothing to find at any offset.
    const std::string short39 = k40Mixed.substr(1);
    for (int before = 0; before <= 33; ++before) {
        const std::string text = std::string(static_cast<std::size_t>(before), '.') + short39 + "...";
        EXPECT_FALSE(IvuRedaction::mayHoldSecrets(text)) << text;
        EXPECT_EQ(redactSecrets(text), text);
    }
    // A run that grows block by block: taken once it is long enough.
    for (std::size_t length = 30; length <= 70; ++length) {
        std::string run;
        while (run.size() < length) run += k40Mixed;
        run.resize(length);
        const std::string text = "x " + run + " y";
        EXPECT_EQ(IvuRedaction::mayHoldSecrets(text), length >= 40) << length;
        EXPECT_EQ(redactSecrets(text), IvuRedaction::redactSecretsScanningWholeText(text)) << length;
    }
}

// After a replacement only the bytes around what was put in are looked at
// again for other patterns: texts long enough that those windows leave most
// of them out, with secrets, markers and pieces that join into new anchors
// at their edges, give what the whole-text scan gives.
TEST(IvuRedaction, LongTextsAgreeWithWholeTextScanAfterEachReplacement) {
    const std::vector<std::string> pieces = {
        "token ",     "Bearer ",  "abcdefghijklmnopqr", "ghp_A1b2C3d4E5f6G7h8", "[REDACTED:token]", "=",
        "\"",         "AKIA",     "IOSFODNN7EXAMPLE",   "DB_PASSWORD=",         "hunter2hunter2",   k40Mixed,
        "==",         "sk-",      "live0123456789abcd", "postgres://u:p@h/db",  "eyJ",              "-----BEGIN ",
        "PRIVATE KEY-----", "\xE2\x84\xAA", " ", "\n"};
    const std::string filler(120, '.');
    std::mt19937 random(11);
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        const int count = 2 + static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i) {
            text += pieces[random() % pieces.size()];
            if (random() % 3 == 0) text += filler;
        }
        ASSERT_EQ(redactSecrets(text), IvuRedaction::redactSecretsScanningWholeText(text)) << text;
    }
}

// A megabyte of each adversarial text takes a fraction of a second when the
// work grows with the text, and minutes (hours for some) when it grows with
// its square: the generous limit tells the two apart on any machine.
TEST(IvuRedaction, AdversarialTextsTakeTimeInProportionToTheirLength) {
    for (const auto& a : kAdversarial) {
        const std::string text = repeated(a.unit, 1 << 20);
        EXPECT_TRUE(finishesWithin(std::chrono::seconds(20), [&] { (void)redactSecrets(text); })) << a.name;
    }
}

TEST(IvuRedaction, AdversarialTextsGiveWhatTheWholeTextScanGives) {
    for (const auto& a : kAdversarial) {
        for (std::size_t bytes : {std::size_t{1}, std::size_t{60}, std::size_t{2000}}) {
            const std::string text = repeated(a.unit, bytes);
            EXPECT_EQ(redactSecrets(text), IvuRedaction::redactSecretsScanningWholeText(text)) << a.name;
            const std::string framed = "x " + text + " DB_PASSWORD=hunter22 " + k40Mixed + "\n" + text;
            EXPECT_EQ(redactSecrets(framed), IvuRedaction::redactSecretsScanningWholeText(framed)) << a.name;
        }
    }
}

// A secret far longer than any real one is still taken whole: the
// expression engine must not give up half way on a long run.
TEST(IvuRedaction, LongSecretsAreTakenWhole) {
    const std::string run = repeated("Ab3dEf6hIj", 1 << 20);
    const RedactionCase cases[] = {
        {"long value", "DB_PASSWORD=" + run + " end", "DB_PASSWORD=[REDACTED:secret_value] end"},
        {"long quoted value", "DB_PASSWORD=\"" + run + " x\" end", "DB_PASSWORD=[REDACTED:secret_value] end"},
        {"long base64 run", "blob " + run + " end", "blob [REDACTED:base64] end"},
        {"long bearer token", "Bearer " + run + " end", "[REDACTED:bearer] end"},
        {"long GitHub token", "ghp_" + run + " end", "[REDACTED:token] end"},
        {"long JWT", "eyJ" + run + "." + run + " end", "[REDACTED:jwt] end"},
        {"long key body", "-----BEGIN PRIVATE KEY-----\n" + run + "\n-----END PRIVATE KEY----- end",
         "[REDACTED:private_key] end"},
    };
    for (const auto& c : cases) EXPECT_EQ(redactSecrets(c.input), c.expected) << c.name;
}
