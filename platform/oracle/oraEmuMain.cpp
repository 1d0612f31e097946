// fw-oracle-emu: the command-line tool of the emulated Oracle server.
#include "platform/oracle/oraEmuTool.h"

#include "platform/rtl/rtlStrings.h"

#include <iostream>

int main(int argc, char** argv) {
    // The arguments as core texts: the files they name are the files the system gave.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(fw::SystemToCoreText(argv[i]));
    return fw::OraEmuTool(args, std::cin, std::cout, std::cerr);
}
