/*
 * Parses XML from memory into a shared tree, refusing input that is too large, malformed or nested
 * too deeply.
 */
#include "platform/display/textures/XmlInput.h"

#include <pugixml.hpp>

#include <string>

namespace display {

namespace {

// Depth first through the tree without recursion.
bool nestsDeeperThan(const pugi::xml_document& doc, int limit)
{
    pugi::xml_node node = doc.first_child();
    int depth = 1;
    while (node) {
        if (depth > limit)
            return true;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        // Climbs until a node has a next sibling; depth 0 means the document itself was reached.
        // For a root with one child, depth goes 1, 2, 1, 0 and the walk ends.
        while (!node.next_sibling()) {
            node = node.parent();
            if (--depth == 0)
                return false;
        }
        node = node.next_sibling();
    }
    return false;
}

} // namespace

std::shared_ptr<pugi::xml_document> XmlInput::parse(const void* data, std::size_t size)
{
    // Checked before parsing, so an oversized document never costs the memory of a tree.
    if (size > MAX_BYTES)
        throw XmlError("XML is larger than " + std::to_string(MAX_BYTES >> 20) + " MB");
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result parsed = doc->load_buffer(data, size);
    if (!parsed)
        throw XmlError(std::string("XML does not parse: ") + parsed.description());
    if (nestsDeeperThan(*doc, MAX_DEPTH))
        throw XmlError("XML nests deeper than " + std::to_string(MAX_DEPTH) + " levels");
    return doc;
}

} // namespace display
