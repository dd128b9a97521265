#pragma once

#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/BottomLeftFiller.h"
#include "parquo/layout/GraphicsStruct.h"
#include "parquo/layout/Problem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace parquo {

// How the plain bottom-left fill lays out a problem with the settings of cutting: it lays
// out the fill problem, and the plan turns what it lays back into the problem's layout.
//   - Turning: the fill problem holds every piece as given and, after them, every piece
//     that may or must turn once more, turned. An order of the problem (its pieces and, from
//     the piece count on, one turn token per piece that may turn; Problem::orderLength)
//     becomes an order of fill pieces, piece by piece in its order: a piece that must turn
//     lies turned; a piece that may turn stands (its longer side along the strip) unless a
//     turn token of its size came before it that no earlier piece of that size took, and
//     then it lies flat. Tokens and pieces of one size are interchangeable, so the search
//     chooses how many of a size lie flat and where, and a result line holds the choice.
//   - Kerf and margins: every fill piece is the kerf wider and higher than the piece, on a
//     strip as wide as the usable width plus the kerf. Two such pieces that share no cell
//     are at least the kerf apart as cut, and a piece within that strip ends within the
//     usable width. A position of the fill moves by the left and the start margin; the used
//     length is the start margin, the fill's height less the kerf, and the end margin.
// A problem without these settings is its own fill problem and its orders are laid as given,
// so it lays out exactly as the plain fill does.
class FillPlan {
public:
    // The plan of `problem`, which it keeps by reference.
    explicit FillPlan(const Problem& problem);

    // Whether the problem is its own fill problem and its orders are laid as given.
    bool plain() const { return !fill; }

    // The problem the fill lays out.
    const Problem& fillProblem() const { return fill ? *fill : problem; }

    // Whether an order holds turn tokens besides the pieces.
    bool hasTokens() const { return !tokenClass.empty(); }

    // The fill pieces `order` lays, in its order, into `filled` (which keeps its memory).
    void decode(const std::vector<std::int32_t>& order, std::vector<std::int32_t>& filled) const;

    // The problem's piece that fill piece `filled` is, and whether it lies turned.
    std::int32_t pieceOf(std::int32_t filled) const;
    bool turned(std::int32_t filled) const;

    // The used length of a layout whose fill reached `filledHeight`; 0 for an empty one.
    std::int64_t usedLength(std::uint32_t filledHeight) const;

    // The fitness by `measure` of a layout the fill ended with `outcome`: the percent of the
    // used strip (its whole width, margins included) that the pieces cover; by the fine
    // measure, the top row counts what the fill covered of it in proportion.
    double fitness(const PlacementOutcome& outcome, FitnessMeasure measure) const;

    // The layout of `order`: every piece at its place on the problem's strip, as it lies.
    parquo_graphics::GraphicsStructP layout(const std::vector<std::int32_t>& order) const;

    // The class of the items of orders: pieces that lay out alike, and the tokens of a size.
    // Classes are numbered from 0 and fewer than orderLength() + 1.
    const std::vector<std::int32_t>& itemClasses() const { return classes; }

private:
    const Problem& problem;
    std::unique_ptr<Problem> fill;
    std::size_t pieceCount = 0;
    // Per piece: the fill piece it lies as when it stands (or as given), the one it lies as
    // flat (or -1), and the class of its size among the pieces that may turn (or -1).
    std::vector<std::int32_t> standing;
    std::vector<std::int32_t> flat;
    std::vector<std::int32_t> sizeClass;
    // Per turn token: the class of its size.
    std::vector<std::int32_t> tokenClass;
    // Per fill piece: the problem's piece.
    std::vector<std::int32_t> source;
    std::vector<std::int32_t> classes;
    std::int32_t sizeClassCount = 0;
    mutable std::vector<std::int32_t> pending;
};

}  // namespace parquo
