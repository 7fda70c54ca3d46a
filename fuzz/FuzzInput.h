#pragma once

#include "platform/runtime/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// What every fuzz target shares: the input as bytes or text, and as a file, for the
// readers that read files. The file lies in a folder of this process's own, made once.

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace fuzz {

inline platform::Bytes bytesOf(const std::uint8_t* data, std::size_t size)
{
    return platform::Bytes(data, data + size);
}

inline std::string_view textOf(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A folder for this process's files, empty at the first call.
const std::filesystem::path& workFolder();

// Writes the input to name in the work folder (its folders made) and returns the path.
std::filesystem::path writeInput(const std::string& name, const std::uint8_t* data, std::size_t size);

// A mutation of a zlib stream for LLVMFuzzerCustomMutator: mostly of the text inside
// (compressed again), so the fuzzer gets past the stream into the reader behind it; now
// and then of the stream's own bytes.
std::size_t mutateInflated(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed);

} // namespace fuzz
