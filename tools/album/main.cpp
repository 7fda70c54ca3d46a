// quibly-album: builds, checks and serves the albums that Quibly plays.

#include "album/commands/Arguments.h"
#include "album/commands/Commands.h"

#include <exception>
#include <functional>
#include <iostream>
#include <map>

namespace {

// Goes to standard error whole when the command is absent or unknown. It is a raw string, so its
// line breaks and spacing are printed exactly as they stand here.
const char* kHelp = R"(usage: quibly-album COMMAND ...

  build SOURCES OUT [--dimensions 512,1024,...] [--jobs N]
                         build the album tree of a sources folder
  autodiff SOURCE.json|PHOTO [--seed S] [--count N] [--harder] [--out PNG] [--sheet PNG]
                         make differences automatically and print them as edits
  find ORIGINAL ALTERED  propose differences for a hand-edited copy
  lint PATH... [--ids ID,ID] [--jobs N] [--explain]
                         check album trees and judge the edits of sources
                         folders; one line per problem
  inspect FILE           print what an image file, atlas or manifest holds
  sheet INPUT OUTDIR     draw contact sheets of image files or of a sources folder
  serve DIR [--port P] [--album NAME]
                         serve an album tree over HTTP for development
)";

} // namespace

// Exit status 2 means the command line was wrong and 1 means the command failed on the way;
// otherwise the status is whatever the command function returned.
int main(int argc, char** argv)
{
    // The keys are the command words as typed, so a new command needs an entry here as well as its
    // lines in kHelp.
    const std::map<std::string, std::function<int(const std::vector<std::string>&)>> commands = {
        {"build", album::runBuild}, {"autodiff", album::runAutodiff}, {"find", album::runFind},
        {"lint", album::runLint},   {"inspect", album::runInspect},   {"sheet", album::runSheet},
        {"serve", album::runServe},
    };
    // argc is tested first because argv[1] may be read as a word only when there is one.
    if (argc < 2 || commands.count(argv[1]) == 0) {
        std::cerr << kHelp;
        return 2;
    }
    // Commands see neither the program name nor their own: "lint a b" passes {"a", "b"}.
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
        return commands.at(argv[1])(args);
    } catch (const album::UsageError& error) {
        std::cerr << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "quibly-album " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
}
