/*
 * Gives readers that take a path the fuzz bytes as a file, and mutates compressed inputs by way of
 * their inflated text. The folder is set up at the first call and kept for the life of the
 * process, so an input replaces the one written before it under the same name.
 */
#include "FuzzInput.h"

#include "platform/fs/FileSystem.h"
#include "platform/runtime/Zlib.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace fuzz {

const std::filesystem::path& workFolder()
{
    static const std::filesystem::path folder = [] {
        // In memory where there is such a folder: the readers' atomic writes flush.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                : std::filesystem::temp_directory_path();
        std::filesystem::path path = base / ("quibly-fuzz-" + std::to_string(::getpid()));
        // Process IDs are reused, so a folder of this name may be left from an earlier run.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::filesystem::path writeInput(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    std::filesystem::path file = workFolder() / name;
    platform::FileSystem::writeFileAtomic(file, bytesOf(data, size));
    return file;
}

std::size_t mutateInflated(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed)
{
    if (seed % 8 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    platform::Bytes text;
    try {
        text = platform::Zlib::decompress(bytesOf(data, size), 1u << 20);
    } catch (const platform::ZlibError&) {
        // When inflating throws, the raw bytes become the text, so even a broken input goes on as
        // a well-formed stream.
        text = bytesOf(data, size);
    }
    std::size_t used = text.size();
    // Gives the mutation room to grow: 10 bytes get a buffer of 4096, 3000 get 6000. The mutator
    // returns the new length, to which the next line cuts the text.
    text.resize(std::max<std::size_t>(used * 2, 4096));
    text.resize(LLVMFuzzerMutate(text.data(), used, text.size()));
    platform::Bytes stream = platform::Zlib::compress(text);
    // The compressed result may be longer than the fuzzer's buffer, which the copy below must not
    // overrun.
    if (stream.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, stream.data(), stream.size());
    return stream.size();
}

} // namespace fuzz
