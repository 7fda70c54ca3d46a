// The economy end to end: the real program on the sample album (30 standard and 6 bonus
// images), played by the test player on a phone and a tablet of one player, who share a
// folder of game services. Rings that an earlier device of the player collected are in
// the folder at the start.
//
// First both devices trade offline from each other (each on its own copy of the folder)
// until their rings run short: each spends the same 200 rings. Then the copies meet, as a
// synced folder would have them: the phone, started again, finds that the two spent more
// than was collected and cancels purchases by the ledger's rules, and both devices then
// show the same images and the same balance, none below zero. Then, with many more rings,
// the phone trades until no standard image is missing, which completes the album with
// the bonus images, and plays a game; the tablet plays one too, and both show the whole
// album and the same balance. (Two packs a device, so the first round cannot complete
// the album by chance.)
//
// With QUIBLY_SHOP_SHOTS set to a folder, the pack on offer on both screens is copied
// there (docs/screenshots/shop/ holds the ones looked at).

#include "ProgramRun.h"
#include "ShownTexts.h"

#include "game/base/Helpers.h"
#include "game/data/AlbumLedger.h"
#include "game/data/AlbumStats.h"
#include "game/data/DeviceAlbumStats.h"
#include "game/data/SavedGameData.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>

using testsupport::ProgramRun;
using testsupport::ShownText;
using testsupport::readTexts;

namespace {

const std::vector<std::string> kPhone = {"--screen", "750x1334", "--dpi", "320", "--device", "phone"};
const std::vector<std::string> kTablet = {"--screen", "1536x2048", "--dpi", "320", "--device", "tablet"};
const char* kPlayer = "p1";
const char* kEarlierDevice = "EarlierDevice000";
constexpr int kStandard = 30, kTotal = 36;

std::filesystem::path savedGames(const std::filesystem::path& services)
{
    return services / "players" / kPlayer / "savedgames";
}

// The earlier device's record, with the rings it collected.
void storeEarlierDevice(const std::filesystem::path& services, int rings)
{
    game::DeviceAlbumStats record(kEarlierDevice);
    record.addRings(rings);
    std::string name = game::AlbumStats::playerPrefix(game::Helpers::wrapNativePlayerID(kPlayer)) + "default_" + kEarlierDevice;
    platform::FileSystem::writeFileAtomic(savedGames(services) / name, game::SavedGameData::encode(record.toObject()));
}

// Every record of the player in the folder, by device.
std::map<std::string, game::DeviceAlbumStats> records(const std::filesystem::path& services)
{
    std::map<std::string, game::DeviceAlbumStats> out;
    for (const auto& file : std::filesystem::directory_iterator(savedGames(services))) {
        auto expanded = game::SavedGameData::expand(platform::FileSystem::readFile(file.path()));
        if (expanded.object) {
            game::DeviceAlbumStats record = game::DeviceAlbumStats::fromObject(*expanded.object);
            out.emplace(record.deviceID(), record);
        }
    }
    return out;
}

struct Balance {
    int images = 0;
    std::int64_t rings = 0;
};

Balance balanceOf(const std::map<std::string, game::DeviceAlbumStats>& all)
{
    game::AlbumLedger ledger(all);
    std::int64_t collected = 0;
    for (const auto& [device, record] : all)
        collected += record.numCollectedRings();
    return {int(ledger.ownedImageIndices().size()), collected - ledger.numSpentRings()};
}

// What the album panel's title row shows: the owned images, "/ N" and the rings.
struct TitleRow {
    std::string owned, available, rings;
};

TitleRow titleRowOf(const std::vector<ShownText>& texts)
{
    auto slash = std::find_if(texts.begin(), texts.end(), [](const ShownText& t) { return t.text.starts_with("/ "); });
    if (slash == texts.end())
        throw std::runtime_error("no title row");
    std::vector<ShownText> row;
    for (const ShownText& t : texts)
        if (std::abs(t.centreY() - slash->centreY()) < 12 && &t != &*slash)
            row.push_back(t);
    std::sort(row.begin(), row.end(), [](const ShownText& a, const ShownText& b) { return a.x < b.x; });
    if (row.size() != 2)
        throw std::runtime_error("the title row shows " + std::to_string(row.size() + 1) + " texts");
    return {row[0].text, slash->text, row[1].text};
}

// The test player trades until its rings run short and goes to play; the pack on offer
// is shot when the shop opens.
std::vector<std::string> trade(const std::string& shot)
{
    return {R"({"wait": "Autoplay opens the shop", "after": 1.5, "screenshot": ")" + shot + R"("})",
            R"({"wait": "Autoplay starts game 1", "quit": true})"};
}

// The album panel after the start, read off the screen.
std::vector<std::string> showAlbum(const std::string& texts)
{
    return {R"({"wait": "Album activated - started main menu.", "after": 3, "texts": ")" + texts + R"("})",
            R"({"after": 0.1, "quit": true})"};
}

std::vector<std::string> with(std::vector<std::string> options, const std::vector<std::string>& more)
{
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

int count(const std::string& log, const std::string& part)
{
    int n = 0;
    for (std::size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(ShopProgram, TwoDevicesTradeOfflineAgreeWithoutOverspendingAndTheLastImageCompletesTheAlbum)
{
    ProgramRun phone(true, ProgramRun::Served::SampleAlbum), tablet(true, ProgramRun::Served::SampleAlbum);
    const std::filesystem::path shared = phone.scratch("services");
    storeEarlierDevice(shared, 200);
    const std::filesystem::path tabletCopy = tablet.scratch("services");
    std::filesystem::copy(shared, tabletCopy, std::filesystem::copy_options::recursive);
    auto signedIn = [](const std::filesystem::path& services) {
        return std::vector<std::string>{"--game-services", "folder:" + services.string(), "--player",
                                        std::string(kPlayer) + ":Anna"};
    };

    // Offline from each other: each device spends the same 200 rings.
    ASSERT_EQ(phone.run(with(with(kPhone, signedIn(shared)), {"--autoplay"}), trade("offer-phone.png")), 0)
        << phone.process().output();
    ASSERT_EQ(tablet.run(with(with(kTablet, signedIn(tabletCopy)), {"--autoplay"}), trade("offer-tablet.png")), 0)
        << tablet.process().output();
    for (ProgramRun* device : {&phone, &tablet}) {
        const std::string log = device->process().output();
        EXPECT_EQ(count(log, "[Event] ImagePackTraded: {\"price\":100}"), 2) << log;
        EXPECT_EQ(count(log, "Autoplay traded a pack: images "), 2) << log;
        EXPECT_FALSE(device->process().contains("[Error]")) << log;
    }
    std::map<std::string, game::DeviceAlbumStats> phoneOnly = records(shared), tabletOnly = records(tabletCopy);
    ASSERT_EQ(phoneOnly.size(), 2u);
    ASSERT_EQ(tabletOnly.size(), 2u);

    // The folders meet: the tablet's record joins the phone's folder.
    for (const auto& file : std::filesystem::directory_iterator(savedGames(tabletCopy)))
        if (!std::filesystem::exists(savedGames(shared) / file.path().filename()))
            std::filesystem::copy_file(file.path(), savedGames(shared) / file.path().filename());
    std::map<std::string, game::DeviceAlbumStats> met = records(shared);
    ASSERT_EQ(met.size(), 3u);
    ASSERT_LT(balanceOf(met).rings, 0) << "the two spent more than was collected";

    // The phone sees both and cancels the latest purchases; the tablet then agrees.
    ASSERT_EQ(phone.run(with(with(kPhone, signedIn(shared)), {"--panel", "Album"}), showAlbum("phone.txt")), 0)
        << phone.process().output();
    EXPECT_TRUE(phone.process().contains("[Info] Canceled purchase: [ImagePurchase")) << phone.process().output();
    ASSERT_EQ(tablet.run(with(with(kTablet, signedIn(shared)), {"--panel", "Album"}), showAlbum("tablet.txt")), 0)
        << tablet.process().output();
    EXPECT_FALSE(tablet.process().contains("Canceled purchase")) << "the phone's cancellations were enough";
    Balance settled = balanceOf(records(shared));
    EXPECT_GE(settled.rings, 0);
    TitleRow phoneRow = titleRowOf(readTexts(phone.scratch("phone.txt")));
    TitleRow tabletRow = titleRowOf(readTexts(tablet.scratch("tablet.txt")));
    EXPECT_EQ(phoneRow.owned, std::to_string(settled.images));
    EXPECT_EQ(phoneRow.available, "/ " + std::to_string(kStandard));
    EXPECT_EQ(phoneRow.rings, std::to_string(settled.rings));
    EXPECT_EQ(tabletRow.owned, phoneRow.owned);
    EXPECT_EQ(tabletRow.available, phoneRow.available);
    EXPECT_EQ(tabletRow.rings, phoneRow.rings);

    // Plenty of rings from the earlier device: the phone trades until nothing standard is
    // missing, Continue completes the album, and it plays. Then the tablet plays.
    storeEarlierDevice(shared, 200 + 6000);
    ASSERT_EQ(phone.run(with(with(kPhone, signedIn(shared)), {"--autoplay"}),
                        {R"({"wait": "[Event] AlbumCompleted"})", R"({"wait": "Autoplay leaves game 1", "quit": true})"}),
              0)
        << phone.process().output();
    EXPECT_TRUE(phone.process().contains("[Info] Added image(s): 30,31,32,33,34,35")) << phone.process().output();
    EXPECT_FALSE(phone.process().contains("[Error]")) << phone.process().output();
    ASSERT_EQ(tablet.run(with(with(kTablet, signedIn(shared)), {"--autoplay"}),
                         {R"({"wait": "Autoplay leaves game 1", "quit": true})"}),
              0)
        << tablet.process().output();
    EXPECT_FALSE(tablet.process().contains("ImagePackTraded")) << "nothing is missing";
    Balance complete = balanceOf(records(shared));
    EXPECT_EQ(complete.images, kTotal);
    EXPECT_GE(complete.rings, 0);
    for (ProgramRun* device : {&phone, &tablet}) {
        const bool isPhone = device == &phone;
        ASSERT_EQ(device->run(with(with(isPhone ? kPhone : kTablet, signedIn(shared)), {"--panel", "Album"}),
                              showAlbum("complete.txt")),
                  0)
            << device->process().output();
        TitleRow row = titleRowOf(readTexts(device->scratch("complete.txt")));
        EXPECT_EQ(row.owned, std::to_string(kTotal)) << isPhone;
        EXPECT_EQ(row.available, "/ " + std::to_string(kTotal)) << isPhone;
        EXPECT_EQ(row.rings, std::to_string(complete.rings)) << isPhone;
    }

    const std::pair<ProgramRun*, const char*> shots[] = {{&phone, "offer-phone.png"}, {&tablet, "offer-tablet.png"}};
    for (const auto& [device, name] : shots) {
        platform::Bitmap shot = platform::ImageCodec::decode(platform::FileSystem::readFile(device->scratch(name)));
        EXPECT_GT(shot.width, 700) << name;
        if (const char* folder = std::getenv("QUIBLY_SHOP_SHOTS"))
            std::filesystem::copy_file(device->scratch(name), std::filesystem::path(folder) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
}
