#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>

namespace pugi {
class xml_document;
}

// The one way the display framework parses XML, which may come from outside: the
// album's thumbnail atlas is the album server's file. Parsing is linear, but whatever
// walks a tree recursively later would not be, so a document larger than MAX_BYTES or
// nested deeper than MAX_DEPTH fails like one that does not parse.
//
// A collection of functions; any thread (the asset loader parses on its worker).

namespace display {

class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XmlInput {
public:
    XmlInput() = delete;

    // Far above any atlas of ours (the thumbnail atlas of a thousand images is some
    // hundred kilobytes and nests two levels).
    static constexpr std::size_t MAX_BYTES = 16u << 20;
    static constexpr int MAX_DEPTH = 64;

    // Throws XmlError.
    static std::shared_ptr<pugi::xml_document> parse(const void* data, std::size_t size);
};

} // namespace display
