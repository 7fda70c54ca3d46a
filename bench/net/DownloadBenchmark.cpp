// Download throughput: bytes per second through IO::downloadFile (curl's worker thread,
// the reused buffer, the temporary file, fsync and the move into place, completion on
// the run loop) from the loopback test server, beside a plain curl transfer of the
// same body into memory in the same run. The difference is what the file and the
// loop cost. The peak resident memory of the process before and after the downloads
// shows that a 100 MB body does not pass through memory.

#include "game/base/IO.h"
#include "platform/fs/Directories.h"
#include "platform/runtime/RunLoop.h"

#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <optional>
#include <sys/resource.h>

using testsupport::LoopbackHttpServer;

namespace {

struct Fixture {
    Fixture()
    {
        platform::RunLoop::resetMain({platform::TimeMode::Virtual});
        platform::Directories::useDeviceRoot(root.path());
    }
    std::string serve(std::size_t size)
    {
        std::string path = "/body-" + std::to_string(size);
        server.fault(path, LoopbackHttpServer::Fault::largeBody(size));
        return server.url(path);
    }
    testsupport::TempDir root;
    LoopbackHttpServer server;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double peakResidentMB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void DownloadFile(benchmark::State& state)
{
    auto size = std::size_t(state.range(0));
    std::string url = fixture().serve(size);
    auto local = (fixture().root / "cache/download.bin").string();
    double peakBefore = peakResidentMB();
    for (auto _ : state) {
        std::optional<std::string> outcome;
        game::IO::downloadFile(url, local, [&] { outcome = ""; }, [&](const std::string& message) { outcome = message; });
        platform::RunLoop::main().runUntil([&] { return outcome.has_value(); }, 1e9);
        if (!outcome->empty())
            state.SkipWithError(outcome->c_str());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
    state.counters["peakGrowthMB"] = peakResidentMB() - peakBefore;
}

std::size_t appendToString(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

void CurlToMemory(benchmark::State& state)
{
    auto size = std::size_t(state.range(0));
    std::string url = fixture().serve(size);
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendToString);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L << 10);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != size)
            state.SkipWithError("curl transfer failed");
    }
    curl_easy_cleanup(easy);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}

} // namespace

// The downloads first, so their memory figure is not lifted by the reference's body.
BENCHMARK(DownloadFile)->Arg(1 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CurlToMemory)->Arg(1 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
