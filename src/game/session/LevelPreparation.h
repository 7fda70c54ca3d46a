#pragma once

#include <memory>

// How the game session makes the level of an album image and starts it, in the steps
// the session takes: build (with the mode's rules and what the player's statistics
// say about the image), set up (the level number and, on a session's first level, the
// tips the player still needs), and start (the day's perfect level and the beginner
// bonus, then activation). The developer's single level (PlayLevel) takes the same
// steps, so what it shows is what a session would.
//
// Stateless; loop thread only.

namespace game {

class AlbumStats;
class GameMode;
class ImageData;
class Level;

class LevelPreparation {
public:
    LevelPreparation() = delete;

    // A session's levels: as high as the session, but never more than two square images.
    static double levelHeight(double sessionWidth, double sessionHeight);

    // The level of the image over its loaded data; the statistics count a start of it.
    static std::shared_ptr<Level> build(double sessionWidth, double sessionHeight, int imageIndex,
                                        std::shared_ptr<ImageData> imageData, GameMode& mode, AlbumStats& stats);
    static void setUp(Level& level, int index, GameMode& mode);
    // numGameOvers: the player's, over all images.
    static void start(Level& level, const AlbumStats& stats, int numGameOvers);
};

} // namespace game
