// Minimum, maximum and swapping helpers of the imaging code. The list forms return the first of equal
// extremes and need at least one element.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace Imutils {

inline int32_t Max(int32_t A, int32_t B) {
    return A > B ? A : B;
}
inline int32_t Min(int32_t A, int32_t B) {
    return A < B ? A : B;
}

// The element that Before(element, best) places before every other, the first one among equals.
template <class T, class Order>
T Extreme(std::initializer_list<T> Values, Order Before) {
    auto Best = Values.begin();
    for (auto It = Values.begin() + 1; It < Values.end(); ++It)
        if (Before(*It, *Best))
            Best = It;
    return *Best;
}

template <class T>
T MaxOf(std::initializer_list<T> Values) {
    return Extreme(Values, [](const T& A, const T& B) { return B < A; });
}
template <class T>
T MinOf(std::initializer_list<T> Values) {
    return Extreme(Values, [](const T& A, const T& B) { return A < B; });
}

// The typed names of the list forms; date-times are the run time's day counts.
inline int32_t MaxInteger(std::initializer_list<int32_t> Values) {
    return MaxOf(Values);
}
inline int32_t MinInteger(std::initializer_list<int32_t> Values) {
    return MinOf(Values);
}
inline int64_t MaxInt64(std::initializer_list<int64_t> Values) {
    return MaxOf(Values);
}
inline int64_t MinInt64(std::initializer_list<int64_t> Values) {
    return MinOf(Values);
}
inline long double MaxFloat(std::initializer_list<long double> Values) {
    return MaxOf(Values);
}
inline long double MinFloat(std::initializer_list<long double> Values) {
    return MinOf(Values);
}
inline double MaxDateTime(std::initializer_list<double> Values) {
    return MaxOf(Values);
}
inline double MinDateTime(std::initializer_list<double> Values) {
    return MinOf(Values);
}

inline void SwapInt(int32_t& A, int32_t& B) {
    std::swap(A, B);
}
inline void SwapLong(int32_t& A, int32_t& B) {
    std::swap(A, B);
}
inline void SwapInt64(int64_t& A, int64_t& B) {
    std::swap(A, B);
}

} // namespace Imutils
