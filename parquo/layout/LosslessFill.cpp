/*
 * Checks, one piece at a time, whether a layout laid at the lowest, then leftmost free cell can
 * still end as a strip with no empty cell. The search calls reset once, start for each view, then
 * extend on each state it grows, and reads key and score. Each extend lays the piece, rebuilds the
 * merged skyline and runs feasible, which sets up the view's class sizes and then runs four tests
 * in a fixed order. That order is needed: freeSpacesAreSums fills runCells and runRows,
 * areasSuffice fills columnCount and the per-size tallies, and stacksFit reads and changes both.
 * order turns a full sequence of view 1 back into the problem's order.
 */
#include "parquo/layout/LosslessFill.h"

#include <algorithm>

namespace parquo {

namespace {

// Adds `value` to every sum the bit set holds (bit s: s is a sum).
void addToSums(std::vector<std::uint64_t>& bits, std::int32_t value)
{
    // The value splits into whole words and a bit offset; for 70 that is one word and 6 bits.
    const std::size_t wordShift = static_cast<std::size_t>(value) / 64;
    const auto bitShift = static_cast<unsigned>(value % 64);
    // Words are walked from the top down, so each source word is read before this call ORs into
    // it; going upward would add `value` twice. Bits shifted past the last word are dropped, so
    // sums beyond the set's length vanish.
    for (std::size_t k = bits.size(); k-- > wordShift;) {
        std::uint64_t shifted = bits[k - wordShift] << bitShift;
        // With no bit offset the second shift would be by 64, which is undefined; the lowest
        // shifted word has no word below it.
        if (bitShift != 0 && k > wordShift)
            shifted |= bits[k - wordShift - 1] >> (64 - bitShift);
        bits[k] |= shifted;
    }
}

// `value` must lie within the set's words.
bool isSum(const std::vector<std::uint64_t>& bits, std::int32_t value)
{
    return ((bits[static_cast<std::size_t>(value) / 64] >> (value % 64)) & 1) != 0;
}

}  // namespace

void LosslessFill::reset(const Problem& problem, const std::vector<std::int32_t>& classes)
{
    widths.clear();
    heights.clear();
    for (const parquo_graphics::Polygon& piece : problem.pieces) {
        widths.push_back(piece.width);
        heights.push_back(piece.height);
    }
    classOf = classes;
    // Classes are expected to run from 0 to their maximum, so there are maximum + 1 of them; no
    // classes gives 0.
    const std::int32_t classTotal = classes.empty() ? 0 : *std::max_element(classes.begin(), classes.end()) + 1;
    classCount.assign(static_cast<std::size_t>(classTotal), 0);
    for (const std::int32_t c : classes)
        ++classCount[static_cast<std::size_t>(c)];
    classKeys.clear();
    // A xorshift sequence gives each class its own 64-bit key; usedKey adds them, so it depends on
    // how many of each class are laid, not on their order.
    std::uint64_t x = 0x243f6a8885a308d3ULL;
    for (std::int32_t c = 0; c < classTotal; ++c) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        classKeys.push_back(x);
    }
    stripWidth = problem.stripWidth;
    totalArea = 0;
    for (std::size_t k = 0; k < widths.size(); ++k)
        totalArea += std::int64_t{widths[k]} * heights[k];
    // A strip 10 wide and an area of 60 give a height without waste of 6; an area of 65 makes the
    // fill impossible.
    possible = stripWidth > 0 && !widths.empty() && totalArea % stripWidth == 0;
    fullHeight = possible ? static_cast<std::int32_t>(totalArea / stripWidth) : 0;
    for (std::size_t k = 0; k < widths.size() && possible; ++k)
        possible = widths[k] >= 1 && heights[k] >= 1 && widths[k] <= stripWidth && heights[k] <= fullHeight;
    sizes.clear();
    // Clearing sizes makes the next useView rebuild them for this problem.
    viewWidth = viewHeight = 0;
}

std::int32_t LosslessFill::widthOf(std::size_t view, std::int32_t item) const
{
    return (view == 0 ? widths : heights)[static_cast<std::size_t>(item)];
}

std::int32_t LosslessFill::heightOf(std::size_t view, std::int32_t item) const
{
    return (view == 0 ? heights : widths)[static_cast<std::size_t>(item)];
}

void LosslessFill::start(State& state, std::size_t view) const
{
    // One segment spans the view's whole width at height 0.
    state.skyline.assign(1, {view == 0 ? stripWidth : fullHeight, 0});
    state.left = classCount;
    state.usedKey = 0;
    state.area = 0;
    state.view = view;
    state.gap = 0;
    state.scores[0] = state.scores[1] = -1.0;
}

bool LosslessFill::extend(const State& parent, std::int32_t item, State& child)
{
    const auto itemClass = static_cast<std::size_t>(classOf[static_cast<std::size_t>(item)]);
    const std::int32_t width = widthOf(parent.view, item);
    const std::int32_t height = heightOf(parent.view, item);
    // Being lowest and merged, the gap segment has higher neighbours on both sides, so the piece
    // goes at its left end.
    const auto [gapWidth, gapTop] = parent.skyline[parent.gap];
    const std::int32_t top = gapTop + height;
    const std::int32_t limit = parent.view == 0 ? fullHeight : stripWidth;
    // A piece wider than the gap would rest on a higher segment and leave cells below it empty.
    if (parent.left[itemClass] == 0 || width > gapWidth || top > limit)
        return false;
    child.view = parent.view;
    child.left = parent.left;
    --child.left[itemClass];
    child.usedKey = parent.usedKey + classKeys[itemClass];
    child.area = parent.area + std::int64_t{width} * height;
    // Segments left of the gap are kept; push merges a segment with an equal left neighbour, so a
    // piece reaching that neighbour's top widens it.
    child.skyline.assign(parent.skyline.begin(), parent.skyline.begin() + static_cast<std::ptrdiff_t>(parent.gap));
    const auto push = [&](std::int32_t segmentWidth, std::int32_t segmentTop) {
        if (!child.skyline.empty() && child.skyline.back().second == segmentTop)
            child.skyline.back().first += segmentWidth;
        else
            child.skyline.push_back({segmentWidth, segmentTop});
    };
    push(width, top);
    if (width < gapWidth)
        push(gapWidth - width, gapTop);
    for (std::size_t k = parent.gap + 1; k < parent.skyline.size(); ++k)
        push(parent.skyline[k].first, parent.skyline[k].second);
    // A strict comparison keeps the leftmost of equally low segments.
    child.gap = 0;
    for (std::size_t k = 1; k < child.skyline.size(); ++k)
        if (child.skyline[k].second < child.skyline[child.gap].second)
            child.gap = k;
    const double viewW = child.view == 0 ? stripWidth : fullHeight;
    const double viewH = child.view == 0 ? fullHeight : stripWidth;
    const double segments = static_cast<double>(child.skyline.size());
    // For 3 segments and half the area laid the score is -3 + 0.4995; the share stays below 1, so
    // the segment count always decides first.
    child.scores[0] = -segments + 0.999 * static_cast<double>(child.area) / static_cast<double>(totalArea);
    child.scores[1] = -segments + 0.999 * std::max(width / viewW, height / viewH);
    return feasible(child);
}

std::uint64_t LosslessFill::key(const State& state) const
{
    // Each segment's width and top are mixed in turn with fixed constants, so skylines that differ
    // in any segment or in the used pieces mostly get different keys.
    std::uint64_t hash = state.usedKey;
    for (const auto& [width, top] : state.skyline) {
        hash = (hash ^ static_cast<std::uint64_t>(width)) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
        hash = (hash ^ static_cast<std::uint64_t>(top)) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
    }
    return hash ^ (hash >> 29);
}

bool LosslessFill::feasible(const State& state)
{
    useView(state.view);
    // A state with nothing left passes, because extend lays no piece that wastes a cell or rises
    // above the height without waste.
    if (std::none_of(state.left.begin(), state.left.end(), [](std::int32_t count) { return count > 0; }))
        return true;
    return freeSpacesAreSums(state) && areasSuffice(state) && stacksFit() && regionsCoverable(state);
}

void LosslessFill::useView(std::size_t view)
{
    viewWidth = view == 0 ? stripWidth : fullHeight;
    viewHeight = view == 0 ? fullHeight : stripWidth;
    // Sizes are kept while the view stays the same; the size check catches a reset with a
    // different class count.
    if (view == sizesView && sizes.size() == classCount.size())
        return;
    sizesView = view;
    sizes.assign(classCount.size(), {0, 0});
    // A class takes the size of its last item, which holds only because the classes group pieces
    // of equal size.
    for (std::size_t k = 0; k < classOf.size(); ++k)
        sizes[static_cast<std::size_t>(classOf[k])] = {widthOf(view, static_cast<std::int32_t>(k)),
                                                       heightOf(view, static_cast<std::int32_t>(k))};
}

bool LosslessFill::freeSpacesAreSums(const State& state)
{
    const auto W = static_cast<std::size_t>(viewWidth);
    const auto H = static_cast<std::size_t>(viewHeight);
    // Each set has a bit for every sum from 0 to the view's side; bit 0 stands for the empty sum.
    widthSums.assign(W / 64 + 1, 0);
    heightSums.assign(H / 64 + 1, 0);
    widthSums[0] = heightSums[0] = 1;
    for (std::size_t c = 0; c < sizes.size(); ++c) {
        const std::int32_t count = state.left[c];
        // A class adds no more copies than fit across the view, since more could only make sums
        // past the end.
        for (std::int32_t k = 0; k < std::min(count, viewWidth / sizes[c].width); ++k)
            addToSums(widthSums, sizes[c].width);
        for (std::int32_t k = 0; k < std::min(count, viewHeight / sizes[c].height); ++k)
            addToSums(heightSums, sizes[c].height);
    }
    const std::vector<std::pair<std::int32_t, std::int32_t>>& segments = state.skyline;
    std::int32_t lowest = viewHeight;
    for (const auto& [width, top] : segments) {
        lowest = std::min(lowest, top);
        if (top < viewHeight && !isSum(heightSums, viewHeight - top))
            return false;
    }
    // The free runs of a row change only at the tops of segments.
    runCells.assign(W + 2, 0);
    runRows.assign(W + 2, 0);
    // Rows are taken in bands between consecutive segment tops. Tops 2, 0, 2 over widths 3, 2, 5
    // in a view 4 high give a run of 2 for rows 0 to 1 and a run of 10 for rows 2 to 3.
    for (std::int32_t level = lowest; level < viewHeight;) {
        std::int32_t nextLevel = viewHeight;
        for (const auto& [width, top] : segments)
            if (top > level && top < nextLevel)
                nextLevel = top;
        std::int32_t run = 0;
        for (std::size_t k = 0; k <= segments.size(); ++k) {
            // Segments no higher than the level are free there and join the run; a higher one ends
            // it, and the extra step at the end flushes the last run.
            if (k < segments.size() && segments[k].second <= level) {
                run += segments[k].first;
                continue;
            }
            if (run > 0) {
                if (!isSum(widthSums, run))
                    return false;
                runCells[static_cast<std::size_t>(run)] += std::int64_t{run} * (nextLevel - level);
                runRows[static_cast<std::size_t>(run)] += nextLevel - level;
            }
            run = 0;
        }
        level = nextLevel;
    }
    return true;
}

bool LosslessFill::areasSuffice(const State& state)
{
    const auto W = static_cast<std::size_t>(viewWidth);
    const auto H = static_cast<std::size_t>(viewHeight);
    const std::vector<std::pair<std::int32_t, std::int32_t>>& segments = state.skyline;
    columnCells.assign(H + 2, 0);
    columnCount.assign(H + 2, 0);
    for (const auto& [width, top] : segments) {
        // A full column has a free height of 0; the sums below start at 1, so it is never counted.
        const auto free = static_cast<std::size_t>(viewHeight - top);
        columnCells[free] += std::int64_t{viewHeight - top} * width;
        columnCount[free] += width;
    }
    areaByHeight.assign(H + 2, 0);
    widthByHeight.assign(H + 2, 0);
    areaByWidth.assign(W + 2, 0);
    heightByWidth.assign(W + 2, 0);
    for (std::size_t c = 0; c < sizes.size(); ++c) {
        const std::int32_t count = state.left[c];
        if (count == 0)
            continue;
        const auto [width, height] = sizes[c];
        const std::int64_t area = std::int64_t{width} * height * count;
        areaByHeight[static_cast<std::size_t>(height)] += area;
        areaByWidth[static_cast<std::size_t>(width)] += area;
        widthByHeight[static_cast<std::size_t>(height)] += std::int64_t{width} * count;
        heightByWidth[static_cast<std::size_t>(width)] += std::int64_t{height} * count;
        std::int32_t run = 0;
        bool fits = false;
        for (std::size_t k = 0; k < segments.size() && !fits; ++k) {
            // The run counts adjacent columns with room for the piece's height and restarts at a
            // column with too little.
            run = viewHeight - segments[k].second >= height ? run + segments[k].first : 0;
            fits = run >= width;
        }
        if (!fits)
            return false;
    }
    std::int64_t pieces = 0;
    std::int64_t cells = 0;
    // Going from the tallest height down, the sums compare the pieces at least t high with the
    // cells of columns with F at least t.
    for (std::size_t t = H; t >= 1; --t) {
        pieces += areaByHeight[t];
        cells += columnCells[t];
        if (pieces > cells)
            return false;
    }
    pieces = cells = 0;
    // runCells comes from freeSpacesAreSums, so that test must run first.
    for (std::size_t t = W; t >= 1; --t) {
        pieces += areaByWidth[t];
        cells += runCells[t];
        if (pieces > cells)
            return false;
    }
    return true;
}

bool LosslessFill::stacksFit()
{
    const auto W = static_cast<std::size_t>(viewWidth);
    const auto H = static_cast<std::size_t>(viewHeight);
    // A column with F free cells holds at most floor(F / t) pieces at least t high on top
    // of each other; sum over F of count(F) * floor(F / t) = sum over m of count(F >= m t).
    for (std::size_t free = H; free >= 1; --free)
        columnCount[free] += columnCount[free + 1];
    // Both tallies become counts of at least F (at least a length); the extra slot at the end
    // holds 0, so the first step adds nothing.
    for (std::size_t length = W; length >= 1; --length)
        runRows[length] += runRows[length + 1];
    std::int64_t widthSum = 0;
    // widthSum changes only at heights some piece has, and slots never grow as t grows, so the
    // tightest check at each sum comes at a piece's height.
    for (std::size_t t = H; t >= 2; --t) {
        const bool someOfHeight = widthByHeight[t] > 0;
        widthSum += widthByHeight[t];
        if (!someOfHeight)
            continue;
        std::int64_t slots = 0;
        // For free heights 5 and 3 at t = 2, the steps at 2 and 4 count 2 and 1, so 3 slots, which
        // equals floor(5/2) + floor(3/2).
        for (std::size_t free = t; free <= H; free += t)
            slots += columnCount[free];
        if (widthSum > slots)
            return false;
    }
    std::int64_t heightSum = 0;
    for (std::size_t t = W; t >= 2; --t) {
        const bool someOfWidth = heightByWidth[t] > 0;
        heightSum += heightByWidth[t];
        if (!someOfWidth)
            continue;
        std::int64_t slots = 0;
        for (std::size_t length = t; length <= W; length += t)
            slots += runRows[length];
        if (heightSum > slots)
            return false;
    }
    return true;
}

bool LosslessFill::regionsCoverable(const State& state)
{
    water = state.skyline;
    regions.clear();
    for (;;) {
        std::size_t low = 0;
        for (std::size_t k = 1; k < water.size(); ++k)
            if (water[k].second < water[low].second)
                low = k;
        // The lowest, then leftmost segment fills first; once every segment is at full height, the
        // water is done.
        const std::int32_t top = water[low].second;
        if (top >= viewHeight)
            break;
        // The strip's edges count as walls of full height.
        const std::int32_t leftWall = low > 0 ? water[low - 1].second : viewHeight;
        const std::int32_t rightWall = low + 1 < water.size() ? water[low + 1].second : viewHeight;
        const std::int32_t raised = std::min(leftWall, rightWall);
        // With tops 4, 1, 3 in a view 6 high, the middle segment rises to 3 and gives a region 2
        // deep.
        regions.push_back({water[low].first, raised - top});
        water[low].second = raised;
        // Merging with equal neighbours makes the next lowest segment the wider pool.
        if (low + 1 < water.size() && water[low + 1].second == raised) {
            water[low].first += water[low + 1].first;
            water.erase(water.begin() + static_cast<std::ptrdiff_t>(low) + 1);
        }
        if (low > 0 && water[low - 1].second == raised) {
            water[low - 1].first += water[low].first;
            water.erase(water.begin() + static_cast<std::ptrdiff_t>(low));
        }
    }
    for (const auto& [width, depth] : regions) {
        const std::int64_t demand = std::int64_t{width} * depth;
        std::int64_t supply = 0;
        // The loop stops once supply meets demand, since more supply cannot fail the test.
        for (std::size_t c = 0; c < sizes.size() && supply < demand; ++c)
            if (state.left[c] > 0 && sizes[c].width <= width)
                supply += std::int64_t{sizes[c].width} * std::min(sizes[c].height, depth) * state.left[c];
        if (supply < demand)
            return false;
    }
    // Sorting by width lets the demand build up, and it is checked only at the last region of each
    // width, so equal widths count together.
    std::sort(regions.begin(), regions.end());
    std::int64_t demand = 0;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        demand += std::int64_t{regions[r].first} * regions[r].second;
        if (r + 1 < regions.size() && regions[r + 1].first == regions[r].first)
            continue;
        std::int64_t supply = 0;
        for (std::size_t c = 0; c < sizes.size() && supply < demand; ++c)
            if (state.left[c] > 0 && sizes[c].width <= regions[r].first)
                supply += std::int64_t{sizes[c].width} * sizes[c].height * state.left[c];
        if (supply < demand)
            return false;
    }
    return true;
}

std::vector<std::int32_t> LosslessFill::order(std::size_t view, const std::vector<std::int32_t>& sequence) const
{
    if (view == 0)
        return sequence;
    // Laid out in the turned view, then sorted by the lower left corners turned back: the
    // view's column is the problem's row.
    std::vector<std::int32_t> skyline(static_cast<std::size_t>(fullHeight), 0);
    std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::int32_t>> corners;
    for (const std::int32_t item : sequence) {
        const auto low = std::min_element(skyline.begin(), skyline.end());
        const auto width = std::min<std::ptrdiff_t>(widthOf(view, item), skyline.end() - low);
        corners.push_back({{static_cast<std::int32_t>(low - skyline.begin()), *low}, item});
        std::fill(low, low + width, *low + heightOf(view, item));
    }
    // Ties in a corner cannot happen in a full layout; the item index would only order identical
    // corners.
    std::sort(corners.begin(), corners.end());
    std::vector<std::int32_t> turned;
    for (const auto& corner : corners)
        turned.push_back(corner.second);
    return turned;
}

}  // namespace parquo
