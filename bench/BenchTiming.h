#pragma once
// How the database and list benchmarks time a step: run it a number of
// times and keep the median, so one slow turn of a busy machine does not
// decide the figure.
#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

template <class F> double medianMs(int runs, F&& f)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto s = Clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace bench
