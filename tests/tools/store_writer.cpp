// Writes an increasing integer to the store in a loop and prints each value once its write has
// returned; the durability test kills it with SIGKILL mid-loop.
#include "helpers/pref.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 2 || !Pref::initializeStore(QString::fromLocal8Bit(argv[1])))
        return 1;
    for (qint64 i = 1; i < 100000000; ++i) {
        Pref::setTotalConnectionTime(i);
        std::printf("%lld\n", static_cast<long long>(i));
        std::fflush(stdout);
    }
    return 0;
}
