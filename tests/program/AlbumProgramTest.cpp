// The real program's album: "My Images" from the start panel on a phone, the album
// completed on the first visit (the guest owns every standard image of the served
// album), a held finger's preview, a tapped image in the viewer, two pages by swipes
// with their numbers and photographers read off the screen, a pinch that closes it,
// back to the start panel, and the photographers' portraits through the cache: each
// fetched once, none on the second visit. Screenshots of grid, preview, viewer and the
// pinch on its way, and of the grid on a tablet (QUIBLY_ALBUM_SHOTS=DIR keeps them).

#include "ProgramRun.h"
#include "ShownTexts.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <sstream>

using testsupport::ProgramRun;
using testsupport::ShownText;
using testsupport::find;
using testsupport::readTexts;
using testsupport::textsOf;

namespace {

const char* kActivated = R"({"wait": "Album activated - started main menu."})";
const std::vector<std::string> kPhone = {"--screen", "750x1334", "--dpi", "320", "--device", "phone"};
const std::vector<std::string> kTablet = {"--screen", "1536x2048", "--dpi", "320", "--device", "tablet"};
// The phone's album panel: 375 points wide from the top of the screen, its title row 42
// high, 8 columns; the picture 333.5 high under the title row.
constexpr double kCell = 375.0 / 8;
constexpr double kGridTop = 42;
constexpr double kPictureMiddle = 42 + 333.5 / 2;

std::string after(double seconds, const std::string& action)
{
    std::ostringstream line;
    line << R"({"after": )" << seconds << ", " << action << "}";
    return line.str();
}

std::string at(double x, double y)
{
    std::ostringstream point;
    point << "[" << x << ", " << y << "]";
    return point.str();
}

// A cell of the completed album's grid by its place: the 20 standard images fill the
// places of rows 0 to 2, the bonus label row 3, the bonus images row 4 (place 33 is
// image 21).
std::string cell(int slot)
{
    return at((slot % 8 + 0.5) * kCell, kGridTop + (slot / 8 + 0.5) * kCell);
}

std::string file(const char* action, const std::string& name)
{
    return std::string("\"") + action + "\": \"" + name + "\"";
}

// Each photographer of the served album gets a portrait on the album server: a square of
// a colour of their own.
void servePortraits(ProgramRun& device)
{
    const std::pair<const char*, std::uint8_t> authors[] = {{"coffee", 150}, {"rocket", 40}};
    for (const auto& [photo, red] : authors) {
        platform::Bitmap face(64, 64);
        for (int i = 0; i < 64 * 64; ++i) {
            std::uint8_t* p = face.pixel(i % 64, i / 64);
            p[0] = red, p[1] = 90, p[2] = std::uint8_t(255 - red), p[3] = 255;
        }
        platform::FileSystem::writeFileAtomic(device.servedAlbum() / "portraits" / (std::string(photo) + ".png"),
                                              platform::ImageCodec::encodePng(face));
    }
    for (const auto& dimension : std::filesystem::directory_iterator(device.servedAlbum())) {
        if (!dimension.is_directory() || dimension.path().filename() == "portraits")
            continue;
        for (const auto& format : std::filesystem::directory_iterator(dimension.path())) {
            std::filesystem::path manifestFile = format.path() / "manifest.json";
            nlohmann::json manifest = nlohmann::json::parse(platform::FileSystem::readTextFile(manifestFile));
            for (auto& [id, entry] : manifest["images"].items()) {
                std::string name = entry["author"]["name"].get<std::string>();
                const char* photo = name.find("coffee") != std::string::npos ? "coffee" : "rocket";
                entry["author"]["profile_image_url"] =
                    device.serverUrl("/media/quibly/albums/default/portraits/" + std::string(photo) + ".png");
            }
            platform::FileSystem::writeTextFileAtomic(manifestFile, manifest.dump());
        }
    }
}

int countContaining(const std::vector<std::string>& lines, const std::string& part)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

bool shows(const std::vector<ShownText>& texts, const std::string& text)
{
    std::vector<std::string> all = textsOf(texts);
    return std::find(all.begin(), all.end(), text) != all.end();
}

void keep(ProgramRun& device, const std::vector<std::string>& names)
{
    const char* folder = std::getenv("QUIBLY_ALBUM_SHOTS");
    for (const std::string& name : names) {
        ASSERT_TRUE(std::filesystem::exists(device.scratch(name))) << name;
        if (folder)
            std::filesystem::copy_file(device.scratch(name), std::filesystem::path(folder) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace

TEST(ProgramAlbum, MyImagesShowsTheCollectionAndATappedImageLargeWithItsPhotographer)
{
    ProgramRun device;
    servePortraits(device);
    ASSERT_EQ(device.run(kPhone, {kActivated, after(1, file("texts", "start.txt")), after(0.1, R"("quit": true)")}), 0)
        << device.process().output();
    std::vector<ShownText> start = readTexts(device.scratch("start.txt"));
    const ShownText& myImages = find(start, "My Images");
    std::string openAlbum = R"("tap": )" + at(myImages.centreX(), myImages.centreY());
    std::string swipe = R"("swipe": [330, )" + std::to_string(kPictureMiddle) + ", 60, " + std::to_string(kPictureMiddle) + ", 0.25]";
    device.takeServerRequests();

    ASSERT_EQ(device.run(kPhone,
                         {kActivated,
                          after(1, openAlbum),
                          R"({"wait": "Bonus levels missing - adding them now."})",
                          after(1.5, R"("back": true)"),  // the triumph dialog's OK
                          after(1, file("screenshot", "grid-phone.png")),
                          after(0.1, file("texts", "grid.txt")),
                          // A bonus image: its preview stands over the label's row, where it shows.
                          after(0.1, R"("drag": [)" + cell(33) + ", " + cell(33) + R"(], "seconds": 1.2)"),
                          after(0.8, file("screenshot", "preview.png")),
                          after(1, R"("tap": )" + cell(0)),
                          after(1.5, file("texts", "page1.txt")),
                          after(0.1, file("screenshot", "viewer.png")),
                          after(0.1, swipe),
                          after(1.5, file("texts", "page2.txt")),
                          after(0.1, swipe),
                          after(1.5, file("texts", "page3.txt")),
                          after(0.1, R"("pinch": [187.5, )" + std::to_string(kPictureMiddle) + ", 240, 90, 0.5]"),
                          after(0.35, file("screenshot", "pinch.png")),
                          after(1.5, file("texts", "closed.txt")),
                          after(0.1, R"("back": true)"),
                          after(1.5, file("texts", "back.txt")),
                          after(0.1, openAlbum),
                          after(2, R"("tap": )" + cell(0)),
                          after(2, file("texts", "again.txt")),
                          after(0.1, R"("quit": true)")}),
              0)
        << device.process().output();
    std::string log = device.process().output();
    EXPECT_NE(log.find("[Event] AlbumCompleted: {\"albumName\":\"default\""), std::string::npos) << log;
    EXPECT_NE(log.find("[Info] Added image(s): 20,21"), std::string::npos);
    EXPECT_EQ(log.find("Could not load profile image"), std::string::npos) << log;
    EXPECT_EQ(log.find("The album could not be loaded"), std::string::npos);

    // The grid: every image owned now, the bonus images under their label, no button.
    std::vector<ShownText> grid = readTexts(device.scratch("grid.txt"));
    EXPECT_TRUE(shows(grid, "Bonus Images"));
    EXPECT_TRUE(shows(grid, "22"));
    EXPECT_TRUE(shows(grid, "/ 22"));
    EXPECT_FALSE(shows(grid, "Add Images"));
    EXPECT_FALSE(shows(grid, "Complete the Album!"));

    // The held finger opened nothing: the first page is the image tapped after it, and
    // the swipes went on by one image each, the photographers taking turns.
    const std::pair<const char*, const char*> pages[] = {
        {"page1.txt", "#1"}, {"page2.txt", "#2"}, {"page3.txt", "#3"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(pages[i].first);
        std::vector<ShownText> page = readTexts(device.scratch(pages[i].first));
        EXPECT_TRUE(shows(page, pages[i].second));
        EXPECT_TRUE(shows(page, i % 2 ? "Photo by Author of rocket.jpg" : "Photo by Author of coffee.jpg"));
        EXPECT_TRUE(shows(page, "Visit on Sample photos"));
        EXPECT_NE(page.end(), std::find_if(page.begin(), page.end(), [](const ShownText& t) {
                      return t.text.starts_with("Owned Since:\\nLast Played:");
                  }));
        EXPECT_TRUE(shows(page, "Album"));
    }
    // Pinched small, the viewer closed; back left the album for the start panel.
    EXPECT_FALSE(shows(readTexts(device.scratch("closed.txt")), "#3"));
    EXPECT_TRUE(shows(readTexts(device.scratch("closed.txt")), "Bonus Images"));
    EXPECT_TRUE(shows(readTexts(device.scratch("back.txt")), "Start Game"));
    EXPECT_TRUE(shows(readTexts(device.scratch("again.txt")), "#1"));

    // Each portrait was fetched once and lies in the cache; the second visit fetched none.
    std::vector<std::string> requests = device.takeServerRequests();
    EXPECT_EQ(countContaining(requests, "/portraits/coffee.png"), 1);
    EXPECT_EQ(countContaining(requests, "/portraits/rocket.png"), 1);
    int cached = 0;
    for (const auto& entry : std::filesystem::directory_iterator(device.root() / "cache/com.orvane.quibly.go/profile-images"))
        cached += entry.is_regular_file();
    EXPECT_EQ(cached, 2);

    for (const char* name : {"grid-phone.png", "preview.png", "viewer.png", "pinch.png"}) {
        platform::Bitmap shot = platform::ImageCodec::decode(platform::FileSystem::readFile(device.scratch(name)));
        EXPECT_EQ(shot.width, 750) << name;
        EXPECT_EQ(shot.height, 1334) << name;
    }
    keep(device, {"grid-phone.png", "preview.png", "viewer.png", "pinch.png"});
}

TEST(ProgramAlbum, TheGridOnATabletStandsInItsPanelUnderTheLogo)
{
    ProgramRun device;
    ASSERT_EQ(device.run(kTablet, {kActivated, after(1, file("texts", "start.txt")), after(0.1, R"("quit": true)")}), 0)
        << device.process().output();
    std::vector<ShownText> start = readTexts(device.scratch("start.txt"));
    const ShownText& myImages = find(start, "My Images");
    ASSERT_EQ(device.run(kTablet, {kActivated, after(1, R"("tap": )" + at(myImages.centreX(), myImages.centreY())),
                                   R"({"wait": "Bonus levels missing - adding them now."})",
                                   after(1.5, R"("back": true)"), after(1, file("screenshot", "grid-tablet.png")),
                                   after(0.1, file("texts", "grid.txt")), after(0.1, R"("quit": true)")}),
              0)
        << device.process().output();
    std::vector<ShownText> grid = readTexts(device.scratch("grid.txt"));
    // The panel: 80 % of 768 points, centred; the logo above it.
    const ShownText& label = find(grid, "Bonus Images");
    EXPECT_GT(label.x, (768 - 614) / 2.0);
    EXPECT_LE(label.x + label.width, (768 + 614) / 2.0 + 0.5);
    EXPECT_TRUE(shows(grid, "Quibly!"));
    keep(device, {"grid-tablet.png"});
}
