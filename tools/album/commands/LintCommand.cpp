#include "album/commands/Arguments.h"
#include "album/commands/Commands.h"
#include "album/tree/AlbumLinter.h"

#include <iostream>

namespace album {

int runLint(const std::vector<std::string>& args)
{
    Arguments arguments(args, {}, {});
    arguments.expectPositional(1, 1, "lint DIR");
    std::vector<std::string> problems = AlbumLinter::lint(arguments.positional()[0]);
    for (const std::string& line : problems)
        std::cout << line << "\n";
    if (problems.empty())
        std::cout << "Album tree " << arguments.positional()[0] << " is fine.\n";
    return problems.empty() ? 0 : 1;
}

} // namespace album
