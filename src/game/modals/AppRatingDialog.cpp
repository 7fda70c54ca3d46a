/*
 * Maps the button name carried by the closing event to one of three calls on the rating service; a
 * close whose data matches none of the names makes no call at all.
 */
#include "game/modals/AppRatingDialog.h"

#include "game/data/Config.h"
#include "platform/services/AppRatingService.h"

namespace game {

AppRatingDialog::AppRatingDialog(platform::AppRatingService& service)
    : ConfirmDialog(Config::getText("rateAppPrompt"), {BUTTON_NEVER, BUTTON_LATER, BUTTON_RATE})
{
    addEventListener(CLOSED, [&service](display::Event& e) {
        std::string answer = e.data().toString();
        if (answer == BUTTON_RATE)
            service.rate();
        else if (answer == BUTTON_LATER)
            service.remindLater();
        else if (answer == BUTTON_NEVER)
            service.declineRating();
    });
}

} // namespace game
