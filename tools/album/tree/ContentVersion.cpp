/*
 * Hashes one or more blocks of bytes with OpenSSL's SHA-256 and returns the start of the digest as
 * lower-case hexadecimal text. The form for one content goes through the form for several, so its
 * bytes are hashed after their length too, and a plain SHA-256 of the file gives other digits.
 */
#include "album/tree/ContentVersion.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace album {

std::string ContentVersion::of(const platform::Bytes& content)
{
    return of({&content});
}

std::string ContentVersion::of(std::initializer_list<const platform::Bytes*> contents)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    for (const platform::Bytes* content : contents) {
        // Each part's length goes in first, so moving bytes between parts changes the version.
        unsigned char size[8];
        // The highest byte goes first whatever the machine's byte order: a size of 258 ends in the
        // bytes 1 and 2.
        for (int i = 0; i < 8; ++i)
            size[i] = static_cast<unsigned char>(std::uint64_t(content->size()) >> (56 - 8 * i));
        EVP_DigestUpdate(context.get(), size, sizeof size);
        EVP_DigestUpdate(context.get(), content->data(), content->size());
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    static const char* hex = "0123456789abcdef";
    std::string version;
    // Eight bytes give 16 digits; a byte 0x3f adds "3", then "f".
    for (unsigned int i = 0; i < 8 && i < length; ++i) {
        version += hex[digest[i] >> 4];
        version += hex[digest[i] & 15];
    }
    return version;
}

} // namespace album
