#pragma once
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Runs body(i) for i in 0 … count−1 on a few threads. Each index must write only its own
// output (a row, a face, a file), so the result does not depend on the scheduling.
inline void ParallelFor(int count, const std::function<void(int)>& body)
{
    unsigned hw = std::thread::hardware_concurrency();
    int threads = std::max(1, std::min(count, static_cast<int>(hw ? std::min(hw, 8u) : 2u)));
    std::atomic<int> next(0);
    auto worker = [&]() {
        for (int i = next++; i < count; i = next++)
            body(i);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& th : pool)
        th.join();
}
