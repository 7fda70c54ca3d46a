/*
 * Runs an AlbumServer on a local port and asks it over HTTP for paths inside and outside its album
 * folder. SetUp lays out the files, binds, and runs listen on a second thread, while the tests
 * send their requests through get. An absent file is expected to give 404, a refused path 403.
 */
#include "SyntheticAlbum.h"
#include "support/TempDir.h"

#include "album/serve/AlbumServer.h"

#include "platform/fs/FileSystem.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

using namespace album;
using platform::FileSystem;

namespace {

class AlbumServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::writeTextFileAtomic(work_ / "secret.txt", "top secret");
        FileSystem::writeTextFileAtomic(work_ / "album/1024/etc/status.json", R"({"version": "1"})");
        std::filesystem::create_directory_symlink(work_.path(), work_ / "album/1024/etc/escape");
        // Port 0 lets the system pick a free port, and bind returns the one chosen. It comes
        // before the thread, so that port_ is set when a test calls get.
        port_ = server_.bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen(); });
    }
    void TearDown() override
    {
        // listen occupies the thread until the server is stopped, so joining first would wait
        // forever.
        server_.stop();
        thread_.join();
    }

    httplib::Result get(const std::string& target)
    {
        httplib::Client client("127.0.0.1", port_);
        client.set_connection_timeout(5);
        return client.Get(target.c_str());
    }

    testsupport::TempDir work_{"quibly-album-serve"};
    // Has to stay below work_: members are initialised in order of declaration, and the served
    // folder is derived from it.
    AlbumServer server_{work_ / "album", "default"};
    int port_ = 0;
    std::thread thread_;
};

} // namespace

TEST_F(AlbumServerTest, ServesAlbumFilesUnderTheServerPath)
{
    auto result = get("/media/quibly/albums/default/1024/etc/status.json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"({"version": "1"})");
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");

    for (const char* missing : {"/media/quibly/albums/default/1024/etc/manifest.json", "/media/quibly/albums/other/1024/etc/status.json",
                                "/media/quibly/albums/default/1024/etc", "/status.json"}) {
        auto miss = get(missing);
        ASSERT_TRUE(miss) << missing;
        EXPECT_EQ(miss->status, 404) << missing;
    }
}

TEST_F(AlbumServerTest, RefusesEveryWayOutOfTheFolder)
{
    // %2e is a dot, %2f a slash, %5c a backslash and %00 a null byte; %252e becomes %2e after one
    // decoding and a dot only after a second. No .hidden file is created, so that refusal rests on
    // the name alone.
    const char* attempts[] = {
        "/media/quibly/albums/default/../secret.txt",
        "/media/quibly/albums/default/1024/../../secret.txt",
        "/media/quibly/albums/default/%2e%2e/secret.txt",
        "/media/quibly/albums/default/%2E%2E%2Fsecret.txt",
        "/media/quibly/albums/default/..%2fsecret.txt",
        "/media/quibly/albums/default/%252e%252e/secret.txt",
        "/media/quibly/albums/default/..%5csecret.txt",
        "/media/quibly/albums/default/.%2e/secret.txt",
        "/media/quibly/albums/default/1024/etc/escape/secret.txt",
        "/media/quibly/albums/default/1024/etc/status.json%00.txt",
        "/media/quibly/albums/default/.hidden",
        "/media/quibly/albums/%2e%2e/secret.txt",
    };
    for (const char* attempt : attempts) {
        auto result = get(attempt);
        ASSERT_TRUE(result) << attempt;
        EXPECT_EQ(result->status, 403) << attempt;
        EXPECT_EQ(result->body.find("top secret"), std::string::npos) << attempt;
    }
}
