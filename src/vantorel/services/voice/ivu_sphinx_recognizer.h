#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "ivukit/voice/listen/ivu_listen_ports.h"

namespace vantorel {

// The on-device recogniser of US English over pocketsphinx and its en-us
// acoustic model, language model and dictionary. Each recognition decodes
// on a thread of its own, telling each changed partial text and, once the
// audio ends, the final one; decoders are kept and reused between them.
class IvuSphinxRecognizer final : public ivukit::IvuRecognizing {
public:
    static constexpr const char* defaultModelFolder = "/usr/share/pocketsphinx/model/en-us";

    // `modelFolder` holds `en-us/` (the acoustic model), `en-us.lm.bin` and
    // `cmudict-en-us.dict`.
    explicit IvuSphinxRecognizer(std::string modelFolder = defaultModelFolder);
    ~IvuSphinxRecognizer() override;

    // The three model files are present and the library loads.
    bool supportsOnDevice() const override;
    std::shared_ptr<ivukit::IvuRecognitionRequest> makeRequest() override;
    std::unique_ptr<ivukit::IvuRecognitionTask> begin(std::shared_ptr<ivukit::IvuRecognitionRequest> request,
                                                      OnText onText) override;
    // Frames taken in and not yet decoded or dropped; 0 once every text of
    // the audio so far has been told.
    std::size_t backlog() const;

    struct Decoders;

private:
    bool modelPresent_ = false;
    std::shared_ptr<Decoders> decoders_;
};

}  // namespace vantorel
