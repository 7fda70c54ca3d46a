#pragma once

#include "game/modals/ConfirmDialog.h"

namespace platform {
class AppRatingService;
}

// The app-rating service's question, drawn as the game's dialogs are: would the player
// rate the game? "Rate" opens the store page, "Later" asks again after the service's
// reminder time, "No, thanks" never asks again. Each answer goes to the service when
// the dialog has closed. The back key does nothing (three buttons).
//
// The service must outlive the dialog (the shared one lives for the run).

namespace game {

class AppRatingDialog : public ConfirmDialog {
public:
    static constexpr const char* BUTTON_NEVER = "rateNever";
    static constexpr const char* BUTTON_LATER = "rateLater";
    static constexpr const char* BUTTON_RATE = "rateNow";

    explicit AppRatingDialog(platform::AppRatingService& service);
};

} // namespace game
