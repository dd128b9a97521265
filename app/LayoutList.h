#pragma once

#include "parquo/GraphicsStruct.h"
#include "parquo/Problem.h"

#include <QVector>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace parquo {

// The layouts the window browses: either layouts made already (a batch's), or the orders of
// a result file together with the problem they are laid out against. Orders are laid out
// only when asked for, one at a time, so that a long result file takes the memory of its
// numbers, not of its layouts.
class LayoutList {
public:
    // No layouts.
    LayoutList() = default;

    // The layouts `layouts`.
    explicit LayoutList(QVector<parquo_graphics::GraphicsStructP> layouts);

    // The orders `orders` of `problem`, each of its `orderLength` piece numbers, one after
    // another.
    LayoutList(std::shared_ptr<const Problem> problem, std::vector<std::int32_t> orders, std::size_t orderLength);

    // The number of layouts.
    int size() const;

    bool isEmpty() const { return size() == 0; }

    // Layout `index` (from 0 to size() - 1), laid out now when it is one of the orders.
    parquo_graphics::GraphicsStructP at(int index) const;

private:
    QVector<parquo_graphics::GraphicsStructP> made;
    std::shared_ptr<const Problem> orderedProblem;
    std::vector<std::int32_t> orderNumbers;
    std::size_t length = 0;
};

}  // namespace parquo
