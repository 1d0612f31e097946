// The command-line tool of the emulated Oracle server (program fw-oracle-emu): creates a database,
// adds users and runs SQL scripts in it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace fw {

// Runs the tool with its arguments (without the program name); answers the exit code: 0 done, 1 a
// failure, 2 a wrong command line. A password read from in is never written anywhere.
int OraEmuTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// The usage text.
std::string OraEmuUsage();

} // namespace fw
