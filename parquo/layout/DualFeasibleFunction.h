#pragma once

#include <cstdint>

namespace parquo {

// A dual feasible function on whole lengths up to a capacity C: lengths that fit side by
// side into C (their sum at most C) keep, mapped, a sum of at most the value of C. The
// pieces a line across the strip meets fit the strip's width, so their mapped widths fit
// the mapped width; over the strip's length, the mapped areas give a bound of its length
// (Fekete and Schepers 2004, "A general framework for bounds for higher-dimensional
// orthogonal packing problems", Mathematical Methods of Operations Research 60(2)).
// Every family here maps 0 to 0 and never maps a longer length lower.
struct DualFeasibleFunction {
    enum class Family {
        // u^(k) of Fekete and Schepers, k >= 1: a length that is a whole number of steps
        // C/(k+1) keeps its size (times k), any other is rounded down to a whole number of
        // steps of C/k (times k).
        Steps,
        // U^(eps) of Fekete and Schepers, eps = t/C with 1 <= t <= C/2: a length above C - t
        // leaves no room for a length of t or more and takes the whole capacity, a length
        // below t is dropped, the rest keep their size.
        Threshold,
        // phi^(eps) of Fekete and Schepers, eps = t/C with 1 <= t <= C/2: lengths of t or
        // more are counted, a length above C/2 as the count of lengths of t that cannot
        // lie beside it.
        Count,
        // f_CCM,1 of Carlier, Clautiaux and Moukrim 2007 ("New reduction procedures and
        // lower bounds for the two-dimensional bin packing problem with fixed orientation",
        // Computers & Operations Research 34(8)), k >= 1: lengths below C/2 count twice their
        // whole steps of k, a length above C/2 twice the steps of k that the others lose.
        EvenCount,
    };

    Family family = Family::Threshold;
    std::int64_t capacity = 0;
    // k of Steps and EvenCount, t of Threshold and Count.
    std::int64_t parameter = 1;

    // The value of `length`, from 0 to the capacity; at most (k + 1) times the capacity,
    // which with a capacity and a parameter below 2^31 stays within 63 bits.
    std::int64_t operator()(std::int64_t length) const;
};

}  // namespace parquo
