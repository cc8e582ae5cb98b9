/*
 * Tests CloudConsoleLink, which opens the cloud console with a login code and, when it can, a view
 * key. ConsoleCloud serves a login code, accepts view grants and serves a console bundle that it
 * signs again on each request. Each LinkCase row sets enrollment, endpoints, tab, projects, trust
 * anchor and server statuses, then checks the address opened, any problem text and which requests
 * were made. Smaller tests cover how the sign-in page is derived, tab choice, the shape of a view
 * key, and the bundle fetch's size and count limits.
 */
#include "qevkit/team/consolelink/cloud_console_link.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "appupdate/updater/trust/update_signature.h"
#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/team/cloud/team_device_vault.h"
#include "qevkit/team/cloud/team_key_vault.h"
#include "support/appupdate/ed25519_test_key.h"
#include "support/team/loopback_team_cloud_http.h"

namespace {

namespace Link = qevkit::CloudConsoleLink;

// A login code of the prefix followed by 43 characters; the "malformed code" row shows that a
// shorter one is refused.
const std::string kLinkCode = "vll_" + std::string(43, 'C');

// A team cloud on loopback serving the login code, the grant upload and a
// signed console bundle; it records every request.
struct ConsoleCloud {
    testsupport::StandInCloud cloud;
    testsupport::Ed25519TestKey key;
    std::map<std::string, std::string> bundle;
    std::string code = kLinkCode;
    int mintStatus = 200;
    int uploadStatus = 200;

    ConsoleCloud() {
        add("app.js", "console();");
        add("index.html", "<html></html>");
        cloud.server.Post("/v1/console/login-codes", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            res.status = mintStatus;
            res.set_content(nlohmann::json{{"code", code}, {"expiresAt", 1}}.dump(), "application/json");
        });
        cloud.server.Post("/v1/console/view-grants", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            res.status = uploadStatus;
            res.set_content(R"({"stored":true})", "application/json");
        });
        cloud.server.Get(R"(/console/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            // Signing on every request means files added after construction, such as the oversized
            // one, are listed in the manifest too.
            sign();
            const auto found = bundle.find(req.matches[1]);
            if (found == bundle.end()) {
                res.status = 404;
                return;
            }
            res.set_content(found->second, "application/octet-stream");
        });
        cloud.start();
    }
    void add(const std::string& path, const std::string& bytes) { bundle[path] = bytes; }
    // The manifest maps each bundle file except the manifest itself to its SHA-256 hex. It is
    // stored base64-encoded next to a signature over the ConsoleBundleTrust domain followed by the
    // manifest text.
    void sign() {
        nlohmann::json files = nlohmann::json::object();
        for (const auto& [path, bytes] : bundle)
            if (path != "bundle-manifest.json") files[path] = qevkit::sha256Hex(bytes);
        const std::string manifest = nlohmann::json{{"v", 1}, {"kind", "vl.console-bundle"}, {"files", files}}.dump();
        bundle["bundle-manifest.json"] =
            nlohmann::json{{"manifest", qevkit::Base64::encode(manifest)},
                           {"signature", key.signBase64(std::string(qevkit::ConsoleBundleTrust::kDomain) + manifest)}}
                .dump();
    }
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const auto& r : cloud.received()) out.push_back(r.path);
        return out;
    }
};

// One row of the table: what is set up, what is asked, what opens.
struct LinkCase {
    std::string name;
    bool enrolled = true;
    std::string configured;  // empty: the stand-in's endpoint
    std::string hosted = "https://hosted.example/base";
    std::optional<std::string> tab;
    std::vector<std::string> projects = {"proj-b", "proj-a"};
    bool anchored = true;
    int mintStatus = 200;
    int uploadStatus = 200;
    std::string code = kLinkCode;
    std::string oversizedFile;  // added to the bundle, past the per-file cap
    // The address opened: "plain", "none", or the fragment after the
    // stand-in's sign-in page ("code=…"), "<key>" standing for the view key.
    std::string opens;
    std::optional<std::string> problemStart;
    bool bundleFetched = false;
    bool grantSent = false;
};

TEST(CloudConsoleLink, OpeningsOnAStandInCloud) {
    // Without enrollment the plain sign-in page opens. A blank configured endpoint falls back to
    // the hosted base, and with neither there is no address. Enrolled with sync projects and an
    // anchor, the fragment carries the code, the tab (lake by default, an unknown one dropped) and
    // a view key. Missing projects or anchor, or a file over the cap, leave only the code and any
    // tab. A malformed code falls back to the plain page only after the bundle fetch and grant
    // upload have happened.
    const std::vector<LinkCase> cases = {
        {.name = "not enrolled", .enrolled = false, .opens = "plain"},
        {.name = "blank endpoint, not enrolled",
         .enrolled = false,
         .configured = " \n ",
         .opens = "https://hosted.example/base/login/"},
        {.name = "no endpoint anywhere", .enrolled = false, .configured = " ", .hosted = "", .opens = "none"},
        {.name = "view key, no tab: lake",
         .opens = "code=" + kLinkCode + "&tab=lake&k=<key>",
         .bundleFetched = true,
         .grantSent = true},
        {.name = "unknown tab dropped",
         .tab = "settings",
         .opens = "code=" + kLinkCode + "&k=<key>",
         .bundleFetched = true,
         .grantSent = true},
        {.name = "no sync projects: no bundle", .projects = {}, .opens = "code=" + kLinkCode},
        {.name = "no sync projects, a tab", .tab = "auth", .projects = {}, .opens = "code=" + kLinkCode + "&tab=auth"},
        {.name = "no trust anchor", .anchored = false, .opens = "code=" + kLinkCode},
        {.name = "failed upload still opens with the code",
         .tab = "fleet",
         .uploadStatus = 500,
         .opens = "code=" + kLinkCode + "&tab=fleet",
         .bundleFetched = true,
         .grantSent = true},
        {.name = "oversized bundle file: no view key",
         .oversizedFile = std::string(5000, 'x'),
         .opens = "code=" + kLinkCode,
         .bundleFetched = true},
        {.name = "mint refused",
         .mintStatus = 500,
         .opens = "plain",
         .problemStart = "Couldn't sign you in to the cloud console automatically ("},
        {.name = "malformed code",
         .code = "vll_short",
         .opens = "plain",
         .problemStart = "Couldn't sign you in to the cloud console automatically (request was rejected)",
         .bundleFetched = true,
         .grantSent = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCloud stand;
        stand.mintStatus = c.mintStatus;
        stand.uploadStatus = c.uploadStatus;
        stand.code = c.code;
        if (!c.oversizedFile.empty()) stand.add("big.bin", c.oversizedFile);
        const std::string endpoint = stand.cloud.endpoint();
        auto keychain = std::make_shared<qevkit::InMemoryKeychain>();
        const auto vault = qevkit::KeychainPrimitives::over(keychain);
        if (c.enrolled) {
            // The test holds vaultLock itself while calling saveUnlocked.
            std::lock_guard lock(qevkit::TeamDeviceVault::vaultLock());
            ASSERT_TRUE(qevkit::TeamDeviceVault::saveUnlocked(
                {endpoint, "team-1", "member-1", "device-1", "owner", "vld_tok", std::string(32, 'p')}, vault));
            // Stores team key epoch 1 for the same endpoint and team as the device credentials.
            ASSERT_TRUE(qevkit::TeamKeyVault::save({endpoint, "team-1", 1, std::string(32, 'k')},
                                                   qevkit::TeamKeyVault::Keychain::over(vault)));
        }
        testsupport::LoopbackTeamCloudHttp http;
        testsupport::LoopbackTeamCloudHttp bundleHttp;
        const qevkit::ManualClock clock;
        const Link::Parts parts{
            .http = http,
            .vault = vault,
            .bundle = [&](const std::string& at) { return Link::bundleFetch(bundleHttp, at, {.fileBytes = 4096}); },
            .signatureCheck =
                [](std::string_view data, std::string_view signature, std::string_view anchor) {
                    return appupdate::UpdateSignature::verify(data, signature, anchor).has_value();
                },
            .trustAnchor = c.anchored ? stand.key.publicKeyBase64() : "",
            .clock = clock,
            .random = Link::secureRandom,
        };
        const Link::Outcome outcome =
            Link::open({c.configured.empty() ? endpoint : c.configured, c.hosted, c.tab, c.projects}, parts);

        const std::string page = endpoint + "/login/";
        if (c.opens == "plain") {
            EXPECT_EQ(outcome.address, page);
        } else if (c.opens == "none") {
            EXPECT_EQ(outcome.address, std::nullopt);
        } else if (c.opens.starts_with("https://")) {
            EXPECT_EQ(outcome.address, c.opens);
        } else {
            ASSERT_TRUE(outcome.address);
            // "<key>" becomes a pattern of 43 base64url characters. The whole address must match
            // the sign-in page, then "#", then the fragment.
            const std::string pattern = std::regex_replace(c.opens, std::regex("<key>"), "[A-Za-z0-9_-]{43}");
            EXPECT_TRUE(std::regex_match(*outcome.address, std::regex(page + "#" + pattern))) << *outcome.address;
        }
        if (c.problemStart) {
            ASSERT_TRUE(outcome.problem);
            EXPECT_TRUE(outcome.problem->starts_with(*c.problemStart)) << *outcome.problem;
        } else {
            EXPECT_EQ(outcome.problem, std::nullopt);
        }
        const auto paths = stand.paths();
        const auto has = [&](const std::string& prefix) {
            return std::ranges::any_of(paths, [&](const std::string& p) { return p.starts_with(prefix); });
        };
        EXPECT_EQ(has("/console/"), c.bundleFetched);
        EXPECT_EQ(has("/v1/console/view-grants"), c.grantSent);
        if (c.grantSent && c.projects.size() == 2) {
            for (const auto& r : stand.cloud.received()) {
                if (r.path == "/v1/console/view-grants") {
                    EXPECT_EQ(nlohmann::json::parse(r.body)["code"], c.code);
                }
            }
        }
    }
}

TEST(CloudConsoleLink, PagesTabsAndKeys) {
    // login/ resolves against the endpoint like a relative reference. A path ending in a slash is
    // kept, a last segment without one is replaced, and the query and fragment are dropped.
    // Non-https or blank input gives nullopt.
    EXPECT_EQ(Link::signInPage("https://cloud.example/base/"), "https://cloud.example/base/login/");
    EXPECT_EQ(Link::signInPage("https://cloud.example/ready?x=1#y"), "https://cloud.example/login/");
    EXPECT_EQ(Link::signInPage("ftp://cloud.example"), std::nullopt);
    EXPECT_EQ(Link::signInPage("   "), std::nullopt);
    // There are nine tabs. effectiveTab defaults to lake only when its flag is true, keeps a known
    // tab either way, and does not accept the capitalised "Fleet".
    EXPECT_EQ(Link::consoleTabs().size(), 9u);
    EXPECT_EQ(Link::effectiveTab(std::nullopt, true), "lake");
    EXPECT_EQ(Link::effectiveTab(std::nullopt, false), std::nullopt);
    EXPECT_EQ(Link::effectiveTab("siem", false), "siem");
    EXPECT_EQ(Link::effectiveTab("Fleet", true), std::nullopt);
    // A view key is exactly 43 base64url characters: '-' counts, '+' does not, and 44 is too long.
    EXPECT_TRUE(Link::isViewKey(std::string(43, '-')));
    EXPECT_FALSE(Link::isViewKey(std::string(42, 'a') + "+"));
    EXPECT_FALSE(Link::isViewKey(std::string(44, 'a')));
    EXPECT_EQ(Link::secureRandom(32).size(), 32u);
}

TEST(CloudConsoleLink, TheBundleFetchCountsItsLimits) {
    testsupport::StandInCloud cloud;
    cloud.server.Get(R"(/console/(.+))", [&](const httplib::Request& req, httplib::Response& res) {
        cloud.record(req);
        if (req.matches[1] == "moved") {
            res.status = 302;
            res.set_header("Location", "/console/a");
            return;
        }
        res.set_content(std::string(100, 'b'), "text/plain");
    });
    cloud.start();
    testsupport::LoopbackTeamCloudHttp http;
    // Limits of 100 bytes per file, 250 bytes in all and 4 files. a takes 100 bytes, and the
    // redirect for moved is refused but still counts as a file. b brings the total to 200, and c
    // would bring it to 300, so c fails after being asked. d would be a fifth file and is never
    // requested, leaving four requests.
    auto fetch = Link::bundleFetch(http, cloud.endpoint(), {.fileBytes = 100, .bundleBytes = 250, .files = 4});
    EXPECT_EQ(fetch("a"), std::string(100, 'b'));
    EXPECT_EQ(fetch("moved"), std::nullopt);
    EXPECT_EQ(fetch("b"), std::string(100, 'b'));
    EXPECT_EQ(fetch("c"), std::nullopt);  // past 250 bytes in all
    EXPECT_EQ(fetch("d"), std::nullopt);  // past four files: not even asked
    EXPECT_EQ(cloud.received().size(), 4u);
    // Bundle requests ask the server not to serve a cached copy.
    EXPECT_EQ(cloud.received().front().get_header_value("Cache-Control"), "no-cache");
    // With a 99-byte file cap, a 100-byte file is refused.
    auto small = Link::bundleFetch(http, cloud.endpoint(), {.fileBytes = 99});
    EXPECT_EQ(small("a"), std::nullopt);
}

}  // namespace
