#pragma once
#include "vantorel/screens/team/kit/team_confirmation_face.h"

namespace teamkittest {

// A key share's confirmation over a new device, another new one and one
// whose key changed since it was confirmed.
inline vantorel::TeamConfirmationRequest shareRequest() {
    return {"Share the team key with enrolled devices?",
            "Share key",
            "A fresh key.",
            false,
            std::nullopt,
            true,
            {{"dev-new-0001", "New laptop", "1a2b 3c4d 5e6f 7a8b 9c0d", false},
             {"dev-other-02", "Other laptop", "0f0f 0f0f 0f0f 0f0f 0f0f", false},
             {"dev-moved-03", "Old desk", "ffff 0000 ffff 0000 ffff", true}}};
}

}  // namespace teamkittest
