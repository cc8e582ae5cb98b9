#pragma once
#include <QObject>
#include <expected>
#include <functional>
#include <string>

#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_probe.h"
#include "qevkit/team/cloud/team_device_credentials.h"
#include "qevkit/team/cloud/team_enrolment.h"
#include "vantorel/services/teamcloud/team_cloud_hooks.h"

namespace vantorel {

// The settings window's team cloud calls, each run where the services run
// blocking work and answered on the GUI thread while `receiver` lives.
namespace TeamCloudCalls {

using Enrolled = std::expected<qevkit::TeamDeviceCredentials, qevkit::TeamCloudClientError>;

// Enrols this computer with an invite; the credentials go to the keyring.
void enrol(const TeamCloudServices& services, qevkit::TeamEnrolmentRequest request, QObject* receiver,
           std::function<void(const Enrolled&)> done);

// Whether the service behind `endpoint` answers ready (no credential sent).
void checkReadiness(const TeamCloudServices& services, std::string endpoint, QObject* receiver,
                    std::function<void(const qevkit::TeamCloudProbeResult&)> done);

}  // namespace TeamCloudCalls

}  // namespace vantorel
