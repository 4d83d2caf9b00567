// Latency of one integer write to the preference store, as the one-second connection timer does it.
#include "bench_figure.h"

#include "helpers/pref.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
    QTemporaryDir dir;
    if (!Pref::initializeStore(dir.path()))
        return 1;
    constexpr int writes = 10000;
    std::vector<qint64> nanos;
    nanos.reserve(writes);
    QElapsedTimer timer;
    for (int i = 0; i < writes; ++i) {
        // Restarted on every iteration, so each measurement covers only one write.
        timer.start();
        // Writes a different value each time.
        Pref::setTotalConnectionTime(i);
        nanos.push_back(timer.nsecsElapsed());
    }
    std::sort(nanos.begin(), nanos.end());
    // Returns the value at index q·n, clamped to the last index, in microseconds. With 10000
    // writes, 0.5 reads index 5000 and 0.99 reads index 9900.
    auto at = [&](double q) {
        return nanos[std::min<size_t>(nanos.size() - 1, size_t(q * nanos.size()))] / 1000.0;
    };
    std::printf("store write of one integer key, %d writes: median %.1f us, p99 %.1f us, max %.1f us\n",
                writes, at(0.5), at(0.99), nanos.back() / 1000.0);
    printFigure("store write of one integer key, median", at(0.5), "us");
    printFigure("store write of one integer key, p99", at(0.99), "us");
    return 0;
}
