#include <cstdio>

#include "tickshot/Version.h"

int main() {
    std::printf("tickshot %s\n", TICKSHOT_VERSION);
    return 0;
}
