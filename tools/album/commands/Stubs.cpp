// Commands still being written; each says so and fails.
#include "album/commands/Commands.h"

#include <iostream>

namespace album {
namespace {
int notYet(const char* name)
{
    std::cerr << "quibly-album " << name << ": not available yet\n";
    return 1;
}
} // namespace
int runFind(const std::vector<std::string>&) { return notYet("find"); }
int runLint(const std::vector<std::string>&) { return notYet("lint"); }
int runInspect(const std::vector<std::string>&) { return notYet("inspect"); }
int runSheet(const std::vector<std::string>&) { return notYet("sheet"); }
int runServe(const std::vector<std::string>&) { return notYet("serve"); }
} // namespace album
