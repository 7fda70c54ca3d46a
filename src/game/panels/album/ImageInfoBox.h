#pragma once

#include "game/data/CachingDataLoader.h"
#include "platform/display/scene/Container.h"

#include <memory>
#include <string>

namespace display {
class Image;
class TextField;
class Texture;
}

// What the image viewer says under the picture: the image's number ("#1" for index
// 0), its statistics (ImageStatsBox), and the photographer's credits: a portrait at
// the top right, left of it the line "Photo by NAME" and a link to the
// photographer's page at the photo service.
//
// Portraits are fetched through a caching loader into the cache folder
// "profile-images", so each is fetched from the network once per device. Until one
// arrives (and when it fails, which is logged) a white square stands in; a portrait
// that arrives for an image no longer shown is dropped, so paging quickly never shows
// one photographer's face beside another's name.
//
// Owned by the viewer; the player outlives it. Loop thread only; a portrait that
// arrives after the box is gone is dropped.

namespace game {

class ImageStatsBox;
class Player;
class TextButton;
class TextFieldEx;

class ImageInfoBox : public display::Container {
public:
    static constexpr const char* PROFILE_IMAGES_CACHE = "profile-images";
    static constexpr double PORTRAIT_SIZE = 32;
    static constexpr double NUMBER_HEIGHT = 32;
    // Boxes wider than this have more room around their contents and a larger name.
    static constexpr double WIDE_BOX = 350;

    ImageInfoBox(Player& player, double width, double height);
    ~ImageInfoBox() override;

    // Fills the box for the image, unless it shows that image already.
    void showImage(int imageIndex);
    int imageIndex() const { return imageIndex_; }

    double padding() const { return padding_; }
    const TextFieldEx& numberField() const { return *number_; }
    const ImageStatsBox& statsBox() const { return *stats_; }
    const display::TextField& photographerLine() const;
    const TextButton& linkButton() const { return *link_; }
    // The white square, or the portrait once it arrived.
    const display::Image& portrait() const { return *portrait_; }
    bool showsPortrait() const { return hasPortrait_; }

    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;
    void dispose() override;

private:
    void layoutCredits();
    void requestPortrait(const std::string& url);
    void setPortrait(const std::shared_ptr<display::Texture>& texture);
    void openLink();

    Player& player_;
    double width_;
    double height_;
    int imageIndex_ = -1;
    double padding_;
    double nameFontSize_;
    CachingDataLoader loader_;
    int portraitRequest_ = 0;
    std::shared_ptr<TextFieldEx> number_;
    std::shared_ptr<ImageStatsBox> stats_;
    std::shared_ptr<display::Image> portrait_;
    bool hasPortrait_ = false;
    std::shared_ptr<TextFieldEx> photographer_;
    std::shared_ptr<TextButton> link_;
    std::string linkAddress_;
};

} // namespace game
