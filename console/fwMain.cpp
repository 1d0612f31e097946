// fw: runs a saved Fillwright project from the command line.
#include "console/CRT.h"
#include "console/zConsole.h"
#include "console/zFWConsole.h"

int main(int argc, char* argv[]) {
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
