/*
 * Builds, from a cutting problem with workshop settings, a second problem for the bottom-left
 * filler and maps results back. Each piece is grown by the kerf, and a turned copy of every piece
 * that may or must turn is appended after all the pieces. `decode` turns an order of pieces and
 * turn tokens into an order of those fill pieces. `layout` places that order and rebuilds each cut
 * piece, ungrown, at its fill position shifted by the margins. Without settings, `fill` stays null
 * and every call passes straight to the plain fill.
 */
#include "parquo/layout/FillPlan.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace parquo {

namespace {

using parquo_graphics::GraphicsStruct;
using parquo_graphics::Polygon;

// A rectangle `width` x `height` from the cell (0, 0), its corners in the order the fill reads.
void reshape(Polygon& piece, std::int32_t width, std::int32_t height)
{
    piece.width = width;
    piece.height = height;
    // Computed in 64 bits so that a large width times a large height cannot overflow 32 bits.
    piece.area = std::int64_t{width} * height;
    // Corners are inclusive cells: width 3 and height 2 give (0,0), (2,0), (2,1), (0,1).
    piece.points = {{0, 0}, {width - 1, 0}, {width - 1, height - 1}, {0, height - 1}};
}

// `piece` turned by a quarter.
Polygon turnedPiece(Polygon piece)
{
    // Swapping the sides rebuilds the points, so the result is always the plain rectangle of the
    // turned size.
    reshape(piece, piece.height, piece.width);
    // Toggled rather than set, so a piece turned twice carries its original mark again.
    piece.turned = !piece.turned;
    return piece;
}

// `piece` as the fill lays it: the kerf wider and higher.
Polygon grown(Polygon piece, std::int32_t kerf)
{
    // A zero or negative kerf leaves the piece as given; with kerf 3, a 40 x 20 piece becomes 43 x
    // 23.
    if (kerf > 0)
        reshape(piece, piece.width + kerf, piece.height + kerf);
    return piece;
}

}  // namespace

FillPlan::FillPlan(const Problem& target) : problem(target), pieceCount(target.pieces.size())
{
    // What lays out alike shares a class: pieces that may turn by their size either way,
    // the others by their size as they lie and whether they must turn; tokens by the size
    // of the pieces they turn.
    std::map<std::tuple<std::int32_t, std::int32_t, int>, std::int32_t> classOf;
    // `emplace` keeps the existing id when the key is already present, so ids are dense from 0 in
    // first-seen order: (3,5,AsGiven) gets 0, then (3,5,MayTurn) gets 1, and a second
    // (3,5,AsGiven) gets 0 again.
    const auto classFor = [&](std::int32_t a, std::int32_t b, int kind) {
        const auto next = static_cast<std::int32_t>(classOf.size());
        return classOf.emplace(std::make_tuple(a, b, kind), next).first->second;
    };
    enum Kind { AsGiven, MustTurn, MayTurn, Token };

    // Here `standing`, `flat`, `sizeClass` and `tokenClass` stay empty, so `decode` copies the
    // order unchanged.
    if (!problem.hasWorkshopSettings()) {
        for (const Polygon& piece : problem.pieces)
            classes.push_back(classFor(piece.width, piece.height, AsGiven));
        return;
    }

    fill = std::make_unique<Problem>();
    // The rightmost grown piece carries its kerf past the usable edge: with usable width 100 and
    // kerf 3, the strip is 103 cells wide.
    fill->stripWidth = problem.usableWidth() + problem.kerf;
    fill->pieceCount = problem.pieceCount;
    fill->unit = problem.unit;
    fill->cellLength = problem.cellLength;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> sizeClassOf;
    std::vector<std::int32_t> twins;
    for (std::size_t p = 0; p < pieceCount; ++p) {
        const Polygon& piece = problem.pieces[p];
        const auto number = static_cast<std::int32_t>(p);
        // Fill piece p is the grown piece p as given, so indices below pieceCount match the
        // problem's pieces.
        fill->pieces.push_back(grown(piece, problem.kerf));
        // Only these copies add to the area; the turned twins appended below do not, so each piece
        // counts once.
        fill->totalArea += fill->pieces.back().area;
        source.push_back(number);
        std::int32_t twin = -1;
        if (problem.mayTurn(p) || problem.mustTurn(p)) {
            // Twins are appended below in the same order, so with 5 pieces where pieces 1 and 3
            // may turn, their twins are 5 and 6.
            twin = static_cast<std::int32_t>(pieceCount + twins.size());
            twins.push_back(number);
        }
        const std::int32_t shorter = std::min(piece.width, piece.height);
        const std::int32_t longer = std::max(piece.width, piece.height);
        if (problem.mayTurn(p)) {
            // Height runs along the strip, so a square piece counts as standing and its twin as
            // flat.
            const bool givenStands = piece.height >= piece.width;
            standing.push_back(givenStands ? number : twin);
            flat.push_back(givenStands ? twin : number);
            const auto next = static_cast<std::int32_t>(sizeClassOf.size());
            // Keyed by shorter and longer side, so a 20 x 40 piece and a 40 x 20 piece share a
            // size class.
            sizeClass.push_back(sizeClassOf.emplace(std::make_pair(shorter, longer), next).first->second);
            classes.push_back(classFor(shorter, longer, MayTurn));
        } else if (problem.mustTurn(p)) {
            // A piece that must turn has no choice and always lies as its twin.
            standing.push_back(twin);
            flat.push_back(-1);
            sizeClass.push_back(-1);
            classes.push_back(classFor(piece.width, piece.height, MustTurn));
        } else {
            standing.push_back(number);
            flat.push_back(-1);
            sizeClass.push_back(-1);
            classes.push_back(classFor(piece.width, piece.height, AsGiven));
        }
    }
    for (const std::int32_t p : twins) {
        fill->pieces.push_back(grown(turnedPiece(problem.pieces[static_cast<std::size_t>(p)]), problem.kerf));
        source.push_back(p);
    }
    sizeClassCount = static_cast<std::int32_t>(sizeClassOf.size());
    if (sizeClassCount > 0) {
        for (const std::int32_t p : source) {
            const Polygon& piece = problem.pieces[static_cast<std::size_t>(p)];
            const std::int32_t least = std::min(piece.width, piece.height) + problem.kerf;
            // `reach.size()` is the index of the fill piece being visited, since `source` lists
            // fill pieces in order.
            const Polygon& lies = fill->pieces[fill->reach.size()];
            // Any copy of a piece that may turn gets its shorter side plus kerf both ways: 20 x 40
            // with kerf 3 gives (23, 23). Every other piece keeps its grown width and height.
            fill->reach.push_back(problem.mayTurn(static_cast<std::size_t>(p)) ? std::make_pair(least, least)
                                                                               : std::make_pair(lies.width, lies.height));
        }
    }
    for (std::size_t p = 0; p < pieceCount; ++p) {
        if (sizeClass[p] < 0)
            continue;
        // There is one token per piece that may turn, in piece order. Its classes follow the
        // pieces' classes, so `classes` is indexed by order item, tokens included.
        tokenClass.push_back(sizeClass[p]);
        const Polygon& piece = problem.pieces[p];
        classes.push_back(classFor(std::min(piece.width, piece.height), std::max(piece.width, piece.height), Token));
    }
}

void FillPlan::decode(const std::vector<std::int32_t>& order, std::vector<std::int32_t>& filled) const
{
    // With no tokens, either the plan is plain (identity) or every piece maps through `standing`
    // to its copy as given or its must-turn twin.
    if (!hasTokens()) {
        // NOTE: without turning every piece lies as its own fill piece.
        filled.assign(order.begin(), order.end());
        if (fill) {
            for (std::int32_t& piece : filled)
                piece = standing[static_cast<std::size_t>(piece)];
        }
        return;
    }
    filled.clear();
    // `pending[c]` counts tokens of size class c that have been seen but not yet taken by a piece.
    pending.assign(static_cast<std::size_t>(sizeClassCount), 0);
    for (const std::int32_t item : order) {
        const auto number = static_cast<std::size_t>(item);
        // Items from pieceCount on are tokens; `number - pieceCount` is the token's index.
        if (number >= pieceCount) {
            ++pending[static_cast<std::size_t>(tokenClass[number - pieceCount])];
            continue;
        }
        const std::int32_t size = sizeClass[number];
        // For order [token of class 0, piece A, piece B], with A and B in class 0, A takes the
        // token and lies flat while B stands. A token that comes after every piece of its size is
        // never used.
        if (size >= 0 && pending[static_cast<std::size_t>(size)] > 0) {
            --pending[static_cast<std::size_t>(size)];
            filled.push_back(flat[number]);
        } else {
            filled.push_back(standing[number]);
        }
    }
}

std::int32_t FillPlan::pieceOf(std::int32_t filled) const
{
    // `source` maps a fill index to its problem piece, so both twins of a piece map to the same
    // number.
    return fill ? source[static_cast<std::size_t>(filled)] : filled;
}

bool FillPlan::turned(std::int32_t filled) const
{
    // Only twins sit at fill indices from pieceCount on.
    return fill && static_cast<std::size_t>(filled) >= pieceCount;
}

std::int64_t FillPlan::usedLength(std::uint32_t filledHeight) const
{
    if (!fill || filledHeight == 0)
        return filledHeight;
    const Problem::Margins& margins = problem.margins;
    // The top piece's grown height includes a kerf past its cut edge, so it is subtracted. With
    // start 10, end 5 and kerf 3, a fill height of 103 gives 10 + 100 + 5 = 115.
    return std::int64_t{margins.start} + filledHeight - problem.kerf + margins.end;
}

double FillPlan::fitness(const PlacementOutcome& outcome, FitnessMeasure measure) const
{
    if (!fill)
        return layoutFitness(problem, outcome, measure);
    if (!outcome.feasible || outcome.usedHeight == 0)
        return 0.0;
    const auto width = static_cast<std::uint64_t>(problem.stripWidth);
    const auto length = static_cast<std::uint64_t>(usedLength(outcome.usedHeight));
    if (measure == FitnessMeasure::Percent)
        return static_cast<double>(percentCovered(problem.totalArea, width * length));
    // The share of the fill's top row covered stands for the share of the strip's.
    const auto fillWidth = static_cast<std::uint64_t>(fill->stripWidth);
    // Rescales the top-row count from fill width to strip width with integer division: 50 of 103
    // cells on a 120-wide strip gives 58, clamped to between 1 and 120.
    const std::uint64_t topCells = std::clamp<std::uint64_t>(outcome.topRowCells * width / fillWidth, 1, width);
    // Full rows below the top row, plus the covered part of the top row.
    return static_cast<double>(problem.totalArea) / static_cast<double>(width * (length - 1) + topCells) * 100.0;
}

parquo_graphics::GraphicsStructP FillPlan::layout(const std::vector<std::int32_t>& order) const
{
    if (!fill)
        return bottomLeftFill(problem, order);
    std::vector<std::int32_t> filled;
    decode(order, filled);
    BottomLeftFiller filler;
    const PlacementOutcome outcome = filler.place(*fill, filled);
    auto laid = std::make_shared<GraphicsStruct>();
    // `placedCount` can be below the order's length when the filler stopped early; only placed
    // pieces are rebuilt.
    laid->polygons.reserve(outcome.placedCount);
    for (std::size_t k = 0; k < outcome.placedCount; ++k) {
        const std::int32_t piece = filled[k];
        // The ungrown original is copied, so the cut outline carries no kerf.
        Polygon cut = problem.pieces[static_cast<std::size_t>(pieceOf(piece))];
        if (turned(piece))
            cut = turnedPiece(std::move(cut));
        const Polygon::Point at = filler.positions()[k];
        // The fill's origin is the corner of the usable area, so each position shifts by the left
        // and start margins.
        cut.translate(at.x + problem.margins.left, at.y + problem.margins.start);
        laid->polygons.push_back(std::move(cut));
    }
    laid->fitness = fitness(outcome, FitnessMeasure::Percent);
    laid->width = problem.stripWidth;
    laid->height = static_cast<std::int32_t>(usedLength(outcome.usedHeight));
    return laid;
}

}  // namespace parquo
