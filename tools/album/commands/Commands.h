#pragma once

#include <string>
#include <vector>

// The commands of quibly-album. Each takes its arguments (without the command name),
// writes what it does to standard output and its problems to standard error, and returns
// the process's exit status. Usage errors are thrown as UsageError.

namespace album {

int runBuild(const std::vector<std::string>& args);
int runAutodiff(const std::vector<std::string>& args);
int runFind(const std::vector<std::string>& args);
int runLint(const std::vector<std::string>& args);
int runInspect(const std::vector<std::string>& args);
int runSheet(const std::vector<std::string>& args);
int runServe(const std::vector<std::string>& args);

} // namespace album
