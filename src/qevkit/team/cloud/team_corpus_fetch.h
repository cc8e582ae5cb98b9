#pragma once
#include <cstdint>
#include <expected>
#include <stop_token>
#include <string>

#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit::TeamCorpusFetch {

inline constexpr std::int64_t kCorpusCap = 8 * 1024 * 1024;

// GET v1/ivu/explicit-corpus with the device bearer (30 s): the body's
// bytes as they came, up to 8 MiB. A failing status carries no detail.
std::expected<std::string, TeamCloudClientError> fetchIvuExplicitCorpus(TeamCloudHttp& http,
                                                                        const TeamDeviceCredentials& credentials,
                                                                        std::stop_token stop = {});

}  // namespace qevkit::TeamCorpusFetch
