/*
 * Scores permutation individuals by the bottom-left layout of a strip-packing problem. initialize
 * validates the fitness measure, refuses unsuitable input paths, and reads the problem file named
 * by "tsp.infile". As soon as the piece count is known, it resizes the permutations and rebuilds
 * the population. evaluate places the first genotype's order with the kept filler and scores the
 * outcome. fitnessBound scores an ideal layout at the problem's height lower bound. evaluate,
 * fitnessBound and fitsAt all read the loaded problem, so initialize must succeed before they are
 * used.
 */
#include "parquo/ParquoEvalOp.h"

#include "evo/core/InputFile.h"
#include "evo/core/Services.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/FitnessMax.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"
#include "parquo/BottomLeftFill.h"
#include "parquo/ProblemReader.h"

#include <fstream>
#include <optional>
#include <string>

namespace parquo {

namespace {

const char* const ProblemFileKey = "tsp.infile";
const char* const FitnessKey = "tsp.fitness";

}  // namespace

evo::FitnessP ParquoEvalOp::evaluate(evo::IndividualP individual)
{
    auto fitness = std::make_shared<evo::FitnessMax>();
    // The first genotype is cast to a permutation without a check; its indices are the piece
    // numbers in placement order.
    const auto& order = static_cast<const evo::Permutation::Permutation&>(*(*individual)[0]).indices;
    // The same filler is reused for every call, and one filler serves one placement at a time, so
    // evaluate must not run concurrently on one ParquoEvalOp.
    fitness->assign(layoutFitness(loaded, filler.place(loaded, order), measure));
    return fitness;
}

void ParquoEvalOp::declareParameters(evo::ServicesP state)
{
    const evo::RegistryP registry = state->registry();
    // The empty default is never used: initialize and inputFiles test whether the parameter was
    // overridden, not what its value is.
    registry->declare(ProblemFileKey, std::string(), evo::ParamKind::Text, "");
    registry->declare(FitnessKey, std::string("percent"), evo::ParamKind::Text,
                      "how a layout scores: 'percent', the whole percent of the used strip the pieces cover, or "
                      "'fine', the same unrounded with the top row counting only its covered cells (default: "
                      "percent)");
}

bool ParquoEvalOp::initialize(evo::ServicesP state)
{
    const evo::RegistryP registry = state->registry();
    const evo::LoggerP logger = state->logger();
    if (!registry->isOverridden(ProblemFileKey)) {
        logger->log(1, "Error: no input file defined for TSP! (parameter 'tsp.infile'");
        return false;
    }
    const std::string measureName = registry->read<std::string>(FitnessKey);
    if (measureName != "percent" && measureName != "fine") {
        logger->log(1, "Error: tsp.fitness must be 'percent' or 'fine', found '" + measureName + "'");
        return false;
    }
    // The measure is set only after the name has been validated, so a failed initialize leaves the
    // previous measure in place.
    measure = measureName == "fine" ? FitnessMeasure::Fine : FitnessMeasure::Percent;
    const std::string path = registry->read<std::string>(ProblemFileKey);
    // NOTE: checked before opening, since opening a pipe waits for a writer.
    if (const std::optional<std::string> refusal = evo::inputFileRefusal(path)) {
        logger->log(1, "Error: " + path + ": " + *refusal);
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        logger->log(1, "Error: can't open input file " + path);
        return false;
    }
    try {
        // NOTE: the population is rebuilt as soon as the size is known, before the pieces
        // are read, so its permutations have the problem's length.
        loaded = readProblem(in, path, [&](std::int32_t pieceCount) {
            // The callback receives the piece count before any piece is read; the population is
            // then rebuilt with permutations of that length.
            registry->modify("Permutation.size", static_cast<std::uint32_t>(pieceCount));
            state->population()->build(state);
        });
    } catch (const ProblemFileError& error) {
        logger->log(1, std::string("Error: ") + error.what());
        return false;
    }
    // The path is recorded only after the problem has been read without error.
    loadedPath = path;
    return true;
}

std::optional<double> ParquoEvalOp::fitnessBound() const
{
    const std::int32_t bound = heightLowerBound(loaded);
    // A bound below one cell gives no fitness bound at all.
    if (bound < 1)
        return std::nullopt;
    // A layout as high as the bound with its top row full: a lower layout there is none,
    // and one of this height scores as much or more.
    PlacementOutcome best;
    // Only the height and the top row are set; for example, with a bound of 5 on a strip 10 wide,
    // usedHeight is 5 and topRowCells is 10, while placedCount and feasible keep their defaults.
    best.usedHeight = static_cast<std::uint32_t>(bound);
    best.topRowCells = static_cast<std::uint32_t>(loaded.stripWidth);
    return layoutFitness(loaded, best, measure);
}

std::vector<std::string> ParquoEvalOp::inputFiles(evo::ServicesP state) const
{
    const evo::RegistryP registry = state->registry();
    // The same rule as initialize applies: with no explicit problem file, no input file is
    // reported.
    if (!registry->isOverridden(ProblemFileKey))
        return {};
    return {registry->read<std::string>(ProblemFileKey)};
}

bool ParquoEvalOp::fitsAt(const parquo_graphics::Polygon& piece, parquo_graphics::Polygon::Point position,
                          const std::vector<parquo_graphics::Polygon>& placed) const
{
    return parquo::fitsAt(loaded, piece, position, placed);
}

parquo_graphics::GraphicsStructP bottomLeftFill(const std::shared_ptr<const ParquoEvalOp>& evalOp,
                                                const std::vector<std::int32_t>& order)
{
    return bottomLeftFill(evalOp->problem(), order);
}

double layoutFitness(const std::shared_ptr<const ParquoEvalOp>& evalOp, const std::vector<std::int32_t>& order)
{
    return layoutFitness(evalOp->problem(), order);
}

}  // namespace parquo
