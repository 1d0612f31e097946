// fw-oracle-emu: the command-line tool of the emulated Oracle server.
#include "platform/oracle/oraEmuTool.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return fw::OraEmuTool(args, std::cin, std::cout, std::cerr);
}
