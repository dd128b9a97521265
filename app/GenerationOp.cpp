/*
 * Turns a run's state after each generation into progress reports. apply keeps best and mean
 * fitness points at a spacing that doubles after every PointsPerSpacing records, stores the latest
 * figures, and emits the pending points at most once per interval, with the best layout when the
 * best order changed. flush sends the points still pending once the run is over, with the last
 * figures kept.
 */
#include "app/GenerationOp.h"

#include "evo/core/Services.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "parquo/layout/BottomLeftFill.h"
#include "parquo/search/ParquoEvalOp.h"

namespace parquo {

GenerationOp::GenerationOp(std::int32_t run, std::chrono::milliseconds interval)
    : runNumber(run), reportInterval(interval)
{
}

bool GenerationOp::apply(evo::ServicesP state)
{
    const evo::PopulationP population = state->population();
    RunProgress progress;
    progress.run = runNumber;
    progress.generation = state->generation();
    // 1. Keep the generation's figures, at the present spacing.
    if (population && population->statistics()->recordCount() > 0 && progress.generation % spacing == 0) {
        const evo::StatCalc::Snapshot figures = population->statistics()->snapshot();
        pending.push_back({progress.generation, figures[evo::StatCalc::Maximum], figures[evo::StatCalc::Average]});
        if (++keptAtSpacing == PointsPerSpacing) {
            spacing *= 2;
            keptAtSpacing = 0;
        }
    }
    progress.seconds = state->elapsedTime();
    if (const evo::RandomizerP random = state->randomizer())
        progress.seed = random->seed();
    if (population)
        progress.evaluations = population->statistics()->evaluations();
    // latest is copied before the points are swapped in and the layout is set, so it carries
    // neither.
    latest = progress;
    // 2. Report after the initial population, then once per interval.
    const auto now = std::chrono::steady_clock::now();
    // The first call always reports, because reported is still false.
    if (reported && now - lastReport < reportInterval)
        return true;
    reported = true;
    lastReport = now;
    // The swap hands over the kept points and leaves pending empty for the next interval.
    progress.points.swap(pending);
    if (population) {
        // 3. The best layout goes along only when it changed: laying it out takes a little
        // of the run's time.
        const auto evalOp = std::dynamic_pointer_cast<ParquoEvalOp>(state->evaluator());
        if (evalOp && !population->hallOfFame()->isEmpty()) {
            const evo::IndividualP best = population->hallOfFame()->best().front();
            const auto& order = static_cast<const evo::Permutation::Permutation&>(*(*best)[0]).indices;
            // reportedOrder holds the last order sent, so an unchanged best costs no new layout.
            if (order != reportedOrder) {
                reportedOrder = order;
                progress.order = order;
                progress.layout = bottomLeftFill(evalOp->problem(), order);
            }
        }
    }
    emit reportProgress(progress);
    return true;
}

void GenerationOp::flush()
{
    if (pending.isEmpty())
        return;
    // latest has no layout, so the window keeps the layout it already shows.
    RunProgress progress = latest;
    progress.points.swap(pending);
    emit reportProgress(progress);
}

}  // namespace parquo
