// Says whether this process may use a tmux socket, for the tracker run as another user.
#include "platform/linux/linuxterminals.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2)
        return 2;
    using Access = velmorix::platform::Terminals::Access;
    const Access a = velmorix::platform::LinuxTerminals().access(QString::fromLocal8Bit(argv[1]));
    std::puts(a == Access::usable ? "usable" : a == Access::refused ? "refused" : "absent");
    return 0;
}
