/*
 * Checks each given path with the linter that suits it, prints the problems it returns line by
 * line, and sums the outcome up in the exit status: 0 if no path had a problem, otherwise 1.
 * Sources folders and built trees can be mixed in one call.
 */
#include "album/commands/Arguments.h"
#include "album/commands/Commands.h"
#include "album/tree/AlbumLinter.h"
#include "album/tree/AlbumSourceLinter.h"

#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <sstream>

namespace album {

namespace {

const char* kUsage = "lint PATH... [--ids ID,ID] [--jobs N] [--explain]\n"
                     "  PATH: an album tree (checked as devices meet it) or a sources folder (its edits judged;\n"
                     "  --explain gives the judge's measures of every edit)";

} // namespace

int runLint(const std::vector<std::string>& args)
{
    Arguments arguments(args, {"ids", "jobs"}, {"explain"});
    arguments.expectPositional(1, 16, kUsage);
    std::set<std::string> only;
    std::stringstream ids(arguments.value("ids", ""));
    // The text "a,b,a" leaves two ids; without --ids the set stays empty.
    for (std::string id; std::getline(ids, id, ',');)
        only.insert(id);
    // Clamped before the cast, because a negative number would wrap to a very large unsigned one.
    unsigned jobs = unsigned(std::max(0L, arguments.number("jobs", 0)));
    bool clean = true;
    for (const std::string& path : arguments.positional()) {
        // An album.json directly inside the folder marks it as sources. Only the source linter
        // receives the ids, the job count and --explain.
        bool sources = platform::FileSystem::exists(std::filesystem::path(path) / "album.json");
        std::vector<std::string> problems = sources ? AlbumSourceLinter::lint(path, only, jobs,
                                                                               arguments.flag("explain") ? AlbumSourceLinter::Report::Everything
                                                                                                         : AlbumSourceLinter::Report::Problems) : AlbumLinter::lint(path);
        for (const std::string& line : problems)
            std::cout << line << "\n";
        if (problems.empty())
            std::cout << (sources ? "Album sources " : "Album tree ") << path << (sources ? " are" : " is") << " fine.\n";
        // Once false this stays false, yet the loop goes on, so a problem in the first path does
        // not hide those in later ones.
        clean = clean && problems.empty();
    }
    return clean ? 0 : 1;
}

} // namespace album
