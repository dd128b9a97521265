/*
 * Evaluates the chosen family at one length using only 64-bit integer arithmetic.
 */
#include "parquo/layout/DualFeasibleFunction.h"

namespace parquo {

std::int64_t DualFeasibleFunction::operator()(std::int64_t length) const
{
    const std::int64_t c = capacity;
    const std::int64_t k = parameter;
    switch (family) {
    case Family::Steps: {
        // NOTE: scaled by k C, so that every value is whole.
        const std::int64_t steps = (k + 1) * length;
        // With capacity 10 and k 1, length 5 is a whole step and maps to 5, length 6 rounds 12
        // down to 10, and length 4 rounds 8 down to 0.
        return steps % c == 0 ? k * length : steps / c * c;
    }
    case Family::Threshold:
        return length > c - k ? c : length >= k ? length : 0;
    case Family::Count:
        return 2 * length > c ? c / k - (c - length) / k : length >= k ? 1 : 0;
    case Family::EvenCount:
        return 2 * length > c ? 2 * (c / k - (c - length) / k) : 2 * length == c ? c / k : 2 * (length / k);
    }
    return 0;
}

}  // namespace parquo
