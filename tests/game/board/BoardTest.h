#pragma once

#include "game/board/PauseBoard.h"
#include "game/data/GameMode.h"
#include "game/data/LocalLeaderboard.h"
#include "game/modals/InputDialog.h"
#include "game/modals/ModalHost.h"
#include "game/kit/TextButton.h"
#include "platform/ui/TextInput.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/RunLoop.h"
#include "support/kit/KitStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A pause board on the kit's test stage (a fresh virtual-time loop per test), with the
// board's events recorded as "exit", "exit:Album" and "continue". The stage's frames
// do not move the board: advance() runs both, as the session does.

namespace testsupport {

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::RunLoop::resetMain({platform::TimeMode::Virtual});
        platform::AppLifecycle::reset();
        game::GameMode::resetAll();
        game::LocalLeaderboard::init();
        game::LocalLeaderboard::resetStore();
        game::InputDialog::resetNumShown();
    }
    void TearDown() override
    {
        if (board)
            board->removeFromParent(display::Dispose::Yes);
        board.reset();
        stage_.reset();
        platform::RunLoop::resetMain();
    }

    KitStage& stage(double width = 320, double height = 480, KitStage::Screen screen = KitStage::Screen::None)
    {
        if (!stage_)
            stage_ = std::make_unique<KitStage>(width, height, screen);
        return *stage_;
    }

    game::PauseBoard& makeBoard(game::GameMode& mode, double width = 300, double height = 480,
                                int numPlayableImages = 10, int numOwnedRings = 5)
    {
        stage();
        board = std::make_shared<game::PauseBoard>(mode, width, height, numPlayableImages, numOwnedRings);
        board->addEventListener(game::PauseBoard::EXIT_TRIGGERED, [this](display::Event& e) {
            events.push_back(e.data().isString() ? "exit:" + e.data().toString() : "exit");
        });
        board->addEventListener(game::PauseBoard::CONTINUE_TRIGGERED,
                                [this](display::Event&) { events.push_back("continue"); });
        stage_->layer().addChild(board);
        return *board;
    }

    // Frames of the stage with the board's clock moving along, except while a dialog
    // is open: then the game stands still, as under the root.
    void advance(double seconds)
    {
        for (double left = seconds; left > 1e-9; left -= KitStage::FRAME) {
            double step = std::min(left, KitStage::FRAME);
            if (!dialog())
                board->advanceTime(step);
            stage_->frame(step);
        }
    }

    // The open dialog, if any, as an input dialog.
    game::InputDialog* dialog() { return dynamic_cast<game::InputDialog*>(stage_->modals().modal()); }
    // Presses a button of the open dialog (with that text typed first, if given) and
    // lets it fade out.
    void answerDialog(const std::string& button, const std::optional<std::string>& text = std::nullopt)
    {
        advance(game::Modal::ANIM_TIME + KitStage::FRAME);
        ASSERT_NE(dialog(), nullptr);
        if (text) {
            ASSERT_NE(dialog()->textInput(), nullptr);
            dialog()->textInput()->setText(*text);
        }
        dialog()->pressButton(button);
        stage_->frames(game::Modal::ANIM_TIME + KitStage::FRAME);
    }

    int soundCount(const std::string& name) const
    {
        std::vector<std::string> played = stage_->sounds();
        return int(std::count(played.begin(), played.end(), name));
    }

    // The trade hint's link to the album.
    const game::TextButton& albumLink() const
    {
        for (const auto& child : board->tradeInfo()->children())
            if (auto* button = dynamic_cast<const game::TextButton*>(child.get()))
                return *button;
        throw std::logic_error("the trade hint has no link");
    }

    // The centre of an object in stage points.
    static display::Point centreOf(const display::DisplayObject& object)
    {
        display::Rectangle r = object.bounds(nullptr);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tapOn(const display::DisplayObject& object)
    {
        display::Point p = centreOf(object);
        stage_->tap(p.x, p.y);
    }

    std::shared_ptr<game::PauseBoard> board;
    std::vector<std::string> events;

private:
    std::unique_ptr<KitStage> stage_;
};

} // namespace testsupport
