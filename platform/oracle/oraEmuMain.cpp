#include <cstdio>

int main() {
    std::fputs("fw-oracle-emu: not ready yet\n", stderr);
    return 1;
}
