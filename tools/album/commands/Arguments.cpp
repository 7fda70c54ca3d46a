/*
 * Sorts a command's raw arguments, in a single pass of the constructor, into positional ones,
 * flags and valued options, which the accessors later look up. Bad input ends in a UsageError,
 * whether it is found while sorting or when a number is asked for.
 */
#include "album/commands/Arguments.h"

namespace album {

Arguments::Arguments(const std::vector<std::string>& args, const std::set<std::string>& valued,
                     const std::set<std::string>& flags)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "--" has no name after the dashes, so it counts as positional, as does anything
        // with a single dash, such as "-5".
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            positional_.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        if (flags.count(name)) {
            flags_.insert(name);
        } else if (valued.count(name)) {
            if (i + 1 >= args.size())
                throw UsageError("--" + name + " needs a value");
            // The next argument is taken whatever it looks like, and the increment keeps the loop
            // from reading it again. A repeated option keeps its last value.
            values_[name] = args[++i];
        } else {
            throw UsageError("unknown option --" + name);
        }
    }
}

void Arguments::expectPositional(std::size_t min, std::size_t max, const std::string& usage) const
{
    if (positional_.size() < min || positional_.size() > max)
        throw UsageError("usage: quibly-album " + usage);
}

std::optional<std::string> Arguments::value(const std::string& name) const
{
    auto it = values_.find(name);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::string Arguments::value(const std::string& name, const std::string& fallback) const
{
    return value(name).value_or(fallback);
}

long Arguments::number(const std::string& name, long fallback) const
{
    auto text = value(name);
    if (!text)
        return fallback;
    try {
        std::size_t used = 0;
        long n = std::stol(*text, &used);
        // For "12x" stol stops after 2 of 3 characters, so the text falls through to the error
        // below, as do empty and out-of-range texts, where stol throws.
        if (used == text->size())
            return n;
    } catch (const std::exception&) {
    }
    throw UsageError("--" + name + " needs a whole number, not \"" + *text + "\"");
}

} // namespace album
