#pragma once
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "ivukit/wording/explicit/ivu_explicit_corpus_sync.h"
#include "qevkit/team/cloud/keychain_primitives.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace ivukit {

// The word list's one request to the team cloud: GET v1/ivu/explicit-corpus
// with this device's bearer. Blocking; never throws.
namespace IvuExplicitCorpusCloud {

inline constexpr std::string_view path = "v1/ivu/explicit-corpus";

// The active device credentials of an endpoint; none when the device never
// enrolled, an error read as none.
using CredentialsRead = std::function<std::optional<qevkit::TeamDeviceCredentials>(const std::string& endpoint)>;

// Whether the bearer may go to this address: https, or http to this
// computer's loopback ("127.0.0.1", "::1", "localhost").
bool mayCarryTheBearer(std::string_view url);

// The credentials are read only once the address may carry them; 401 and
// 403 are `refused`, every other failure (a body over 8 MiB too) is
// `unreachable`.
IvuExplicitCorpusFetch fetch(const std::string& endpoint, qevkit::TeamCloudHttp& http,
                             const CredentialsRead& credentials, std::stop_token stop = {});

// The device vault's active credentials, read under its lock.
CredentialsRead deviceVaultCredentials(qevkit::KeychainPrimitives calls);

}  // namespace IvuExplicitCorpusCloud

}  // namespace ivukit
