#pragma once

#include "parquo/layout/GraphicsStruct.h"
#include "parquo/layout/LowerBound.h"
#include "parquo/layout/Problem.h"

#include <QMetaType>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What a batch tells the window while it runs: values only, copied into queued signals, so
// that nothing of the engine crosses from a run's thread to the window's.
namespace parquo {

// The facts of the problem a batch searches, sent once, before any run searches.
struct BatchFacts {
    std::int32_t runs = 0;
    std::int32_t pieceCount = 0;
    std::int32_t stripWidth = 0;
    std::int64_t totalArea = 0;
    // The height no layout can go below (heightLowerBound), and the bound that gives it.
    std::int32_t lowerBound = 0;
    BoundKind boundKind = BoundKind::Area;
    // The fitness of a layout at the lower bound, in the engine's measure, when known.
    std::optional<double> fitnessBound;
    // The problem itself, for its unit, its cell length and its type names; a copy of its
    // own, shared only for reading.
    std::shared_ptr<const Problem> problem;
};

// The best and the mean fitness of a run's population after one generation.
struct ConvergencePoint {
    std::uint64_t generation = 0;
    double best = 0.0;
    double mean = 0.0;
};

// How far one run of a batch has come, sent a few times a second while it searches.
struct RunProgress {
    // The run, from 1.
    std::int32_t run = 0;
    std::uint64_t generation = 0;
    std::uint64_t evaluations = 0;
    double seconds = 0.0;
    std::uint32_t seed = 0;
    // The generations since the previous report, as far as they were kept (fewer, evenly
    // spread, as a run grows long).
    QVector<ConvergencePoint> points;
    // The run's best layout so far and its order, when it changed since the previous report.
    parquo_graphics::GraphicsStructP layout;
    std::vector<std::int32_t> order;
};

// One run that ended, finished or cut short by a stop, with its best order.
struct RunResult {
    std::int32_t run = 0;
    parquo_graphics::GraphicsStructP layout;
    std::vector<std::int32_t> order;
    std::uint32_t seed = 0;
    std::uint64_t evaluations = 0;
    double seconds = 0.0;
    // Whether a stop ended the run before its own end: the layout is its best so far.
    bool cut = false;
    // How the run proved its layout optimal, in the window's words (optimalityText); empty
    // when it did not.
    QString proof;
};

}  // namespace parquo

Q_DECLARE_METATYPE(parquo::BatchFacts)
Q_DECLARE_METATYPE(parquo::RunProgress)
Q_DECLARE_METATYPE(parquo::RunResult)
