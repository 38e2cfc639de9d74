// A process that writes one of our files and is killed between writing and renaming, for the
// leftovers test of core.json. "writerhelper write PATH TEXT" stops once the bytes are written
// and synced, says so on its output and waits for its kill; "writerhelper start" takes the data
// folder into use, as every start does.
#include "app/core/json.h"
#include "app/core/ownfiles.h"

#include <QtCore/QCoreApplication>
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
bool stopAtSync = false;
}

// This process's fsync: the writer's last step before its rename.
extern "C" int fsync(int fd) {
    if (stopAtSync) {
        [[maybe_unused]] const auto n = ::write(STDOUT_FILENO, "synced\n", 7);
        for (;;)
            ::pause();
    }
    return int(::syscall(SYS_fsync, fd));
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
        stopAtSync = true;
        return velmorix::writeOwnerOnly(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3])) ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "start") == 0) {
        std::puts(qPrintable(velmorix::appSupportFolder()));
        return 0;
    }
    std::fputs("usage: writerhelper write PATH TEXT | start\n", stderr);
    return 2;
}
