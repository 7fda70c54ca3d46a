/*
 * Packs a byte buffer into one zlib stream and unpacks it again. Compression works in a single
 * call, while decompression goes chunk by chunk so that the size limit applies as the output
 * grows.
 */
#include "platform/runtime/Zlib.h"

#include <zlib.h>

#include <string>

namespace platform {

Bytes Zlib::compress(const Bytes& data)
{
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    // Level 9: what is compressed is small (settings, records) or written once (albums).
    int rc = compress2(out.data(), &size, data.data(), uLong(data.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK)
        throw ZlibError("zlib compression failed (" + std::to_string(rc) + ")");
    // compressBound gave the worst case; compress2 has put the real length into size.
    out.resize(size);
    return out;
}

Bytes Zlib::decompress(const Bytes& data, std::size_t maxSize)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw ZlibError("zlib initialisation failed");
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());

    Bytes out;
    unsigned char chunk[16384];
    int rc = Z_OK;
    // Input that runs out before the end marker, empty input included, gives Z_BUF_ERROR and so
    // ends the loop.
    while (rc != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            std::string message = stream.msg ? stream.msg : (rc == Z_BUF_ERROR ? "truncated stream" : "broken stream");
            inflateEnd(&stream);
            throw ZlibError("zlib: " + message);
        }
        std::size_t produced = sizeof chunk - stream.avail_out;
        // Checked before appending, so out never exceeds maxSize. With a limit of 20000, a first
        // chunk of 16384 is kept and a second of 5000 throws.
        if (out.size() + produced > maxSize) {
            inflateEnd(&stream);
            throw ZlibError("zlib: data inflates past " + std::to_string(maxSize) + " bytes");
        }
        out.insert(out.end(), chunk, chunk + produced);
    }
    bool trailing = stream.avail_in != 0;
    inflateEnd(&stream);
    if (trailing)
        throw ZlibError("zlib: data after the end of the stream");
    return out;
}

} // namespace platform
