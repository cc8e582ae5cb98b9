/*
 * Maps each response length to the sentence cap and token budget the assistant is given; a value
 * outside the three named lengths gets the medium numbers, 4 and 2048.
 */
#include "ivukit/facts/model/ivu_response_length_source.h"

namespace ivukit::IvuResponseLengths {

int sentenceCap(IvuResponseLength length) {
    switch (length) {
        case IvuResponseLength::short_: return 1;
        case IvuResponseLength::medium: return 4;
        case IvuResponseLength::long_: return 8;
    }
    return 4;
}

int maxTokens(IvuResponseLength length) {
    switch (length) {
        case IvuResponseLength::short_: return 1536;
        case IvuResponseLength::medium: return 2048;
        case IvuResponseLength::long_: return 4096;
    }
    return 2048;
}

}  // namespace ivukit::IvuResponseLengths
