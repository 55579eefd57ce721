// A value that the serving thread of a simulated device and the test thread both reach, under one lock.
#pragma once

#include <mutex>

namespace kvsim {

template <class T>
class Guarded {
public:
    T Copy() const {
        std::lock_guard lock(FMutex);
        return FValue;
    }
    void Assign(const T& value) {
        std::lock_guard lock(FMutex);
        FValue = value;
    }
    // Runs f on the value while holding the lock.
    template <class F>
    decltype(auto) Use(F&& f) {
        std::lock_guard lock(FMutex);
        return f(FValue);
    }

private:
    mutable std::mutex FMutex;
    T FValue{};
};

} // namespace kvsim
