/*
 * Wraps the module's call-detector probe in one whose three reads load the module on first use.
 * Each read shares one Shared record, whose call_once asks the module for its probe a single time.
 * When the module does not load or its probe lacks that read, defaultInput reports a failed read
 * on device 0, and the other two reads give no answer.
 */
#include "vantorel/services/voice/module_call_probe.h"

namespace vantorel {

ivukit::IvuCallDetector::Probe moduleCallProbe(std::shared_ptr<LazyAudioModule> audio,
                                               std::optional<std::string> server) {
    using Detector = ivukit::IvuCallDetector;
    // The module's own probe, asked for once it loads.
    struct Shared {
        std::shared_ptr<LazyAudioModule> audio;
        std::optional<std::string> server;
        std::once_flag once;
        std::optional<Detector::Probe> probe;
        const Detector::Probe* get() {
            std::call_once(once, [this] {
                // If the module does not load, probe stays empty, and call_once means it is never
                // asked again.
                if (AudioModule* module = audio->module()) probe = module->callProbe(server);
            });
            // Points into the shared record, which each read's lambda keeps alive.
            return probe ? &*probe : nullptr;
        }
    };
    auto shared = std::make_shared<Shared>();
    shared->audio = std::move(audio);
    shared->server = std::move(server);
    Detector::Probe probe;
    probe.defaultInput = [shared]() -> Detector::DeviceRead {
        const Detector::Probe* read = shared->get();
        if (!read || !read->defaultInput) return {Detector::DeviceRead::Kind::failed, 0};
        return read->defaultInput();
    };
    probe.runningSomewhere = [shared](std::uint32_t device) -> std::optional<bool> {
        const Detector::Probe* read = shared->get();
        if (!read || !read->runningSomewhere) return std::nullopt;
        return read->runningSomewhere(device);
    };
    probe.processes = [shared]() -> std::optional<std::vector<Detector::AudioProcess>> {
        const Detector::Probe* read = shared->get();
        if (!read || !read->processes) return std::nullopt;
        return read->processes();
    };
    return probe;
}

}  // namespace vantorel
