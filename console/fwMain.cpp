// fw: runs a saved Fillwright project from the command line.
#include "console/CRT.h"
#include "console/zConsole.h"
#include "console/zFWConsole.h"

#include <csignal>

int main(int argc, char* argv[]) {
    // A file that grows beyond the size limit of the process fails to write (EFBIG) and the run
    // reports it, rather than the signal ending the process with the triggers still disabled.
    std::signal(SIGXFSZ, SIG_IGN);
    // A standard output whose reader is gone (fw | head) fails to write (EPIPE): the run then stops
    // with its closing steps, rather than the signal ending the process half-way.
    std::signal(SIGPIPE, SIG_IGN);
    fw::ConsoleWriteLn(" ");
    int code = 1;
    {
        fw::TVORFWConsole console;
        console.SetCommandLine(argc, argv);
        console.Run();
        code = console.ExitCode;
    }
    return fw::ProcessExitStatus(code);
}
