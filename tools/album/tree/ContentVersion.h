#pragma once

#include "platform/runtime/Bytes.h"

#include <initializer_list>
#include <string>

// The version text of an album file: the first 16 hexadecimal digits of the SHA-256 of
// its bytes. Versions thus change exactly when content changes, so a rebuilt album makes
// devices download only the files that really differ, and the lint can recompute them.

namespace album {

class ContentVersion {
public:
    static std::string of(const platform::Bytes& content);
    // One version for files that travel together (the atlas texture and its XML).
    static std::string of(std::initializer_list<const platform::Bytes*> contents);
};

} // namespace album
