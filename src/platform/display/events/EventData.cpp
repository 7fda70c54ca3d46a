/*
 * Reads the variant as the kind asked for by trying each kind it can convert in turn; what fits
 * none falls through to false, 0 or the empty text.
 */
#include "platform/display/events/EventData.h"

#include <cmath>

namespace display {

bool EventData::toBool() const
{
    if (auto* b = std::get_if<bool>(&value_))
        return *b;
    if (isNumber())
        return toNumber() != 0;
    // Any text but the empty one counts as true, even "false" or "0".
    if (auto* s = std::get_if<std::string>(&value_))
        return !s->empty();
    return false;
}

int EventData::toInt() const
{
    if (auto* i = std::get_if<int>(&value_))
        return *i;
    // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* d = std::get_if<double>(&value_))
        return int(std::trunc(*d));
    if (auto* b = std::get_if<bool>(&value_))
        return *b ? 1 : 0;
    return 0;
}

double EventData::toNumber() const
{
    if (auto* d = std::get_if<double>(&value_))
        return *d;
    if (auto* i = std::get_if<int>(&value_))
        return *i;
    if (auto* b = std::get_if<bool>(&value_))
        return *b ? 1 : 0;
    return 0;
}

const std::string& EventData::toString() const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string empty;
    if (auto* s = std::get_if<std::string>(&value_))
        return *s;
    return empty;
}

} // namespace display
