#pragma once
// How the database and list benchmarks time a step: run it a number of
// times and keep the median, so one slow turn of a busy machine does not
// decide the figure.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Processor time used so far, in seconds, by this process and the processes
// it started (the document readers, and what they started and waited for).
// Documents a processor second is the rate on one core, whatever else keeps
// the machine busy; the wall clock also counts the turns the busy machine
// gives to others.
inline double cpuSecondsWithReaders()
{
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    rusage self{}, ended{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &ended);
    double total = seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(ended.ru_utime) + seconds(ended.ru_stime);
    // Readers still running: their own time and their ended children's.
    // With no child at all (Word documents are read in this process) there
    // is nothing to look for, and the look through every process is spared.
    siginfo_t child{};
    if (::waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD)
        return total;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const pid_t me = ::getpid();
    if (DIR *proc = ::opendir("/proc")) {
        while (const dirent *e = ::readdir(proc)) {
            if (e->d_name[0] < '1' || e->d_name[0] > '9')
                continue;
            char path[64];
            std::snprintf(path, sizeof path, "/proc/%s/stat", e->d_name);
            FILE *f = std::fopen(path, "r");
            if (!f)
                continue;
            char line[1024] = {};
            const size_t n = std::fread(line, 1, sizeof line - 1, f);
            std::fclose(f);
            line[n] = 0;
            const char *after = std::strrchr(line, ')');
            if (!after)
                continue;
            // Fields after the name: state ppid ... utime(14) stime(15) cutime(16) cstime(17).
            std::vector<long long> field;
            for (char *p = const_cast<char *>(after + 2); *p && field.size() < 16;) {
                char *end = nullptr;
                const long long v = std::strtoll(p, &end, 10);
                field.push_back(end == p ? 0 : v);
                p = end == p ? p + 1 : end;
                while (*p == ' ')
                    ++p;
            }
            if (field.size() >= 16 && field[1] == me)
                total += double(field[11] + field[12] + field[13] + field[14]) / double(ticks);
        }
        ::closedir(proc);
    }
    return total;
}

// The machine's load over the last minute, printed beside wall-clock figures.
inline double loadAverage()
{
    double l[1] = {-1};
    return ::getloadavg(l, 1) == 1 ? l[0] : -1;
}

} // namespace bench
