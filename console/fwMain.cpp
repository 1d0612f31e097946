// fw: runs a saved Fillwright project from the command line.
#include <cstdio>

int main() {
    std::puts("");
    return 0;
}
