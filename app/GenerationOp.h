#pragma once

#include "app/BatchReports.h"
#include "evo/core/Operator.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace parquo {

// The engine's user operator that tells how far a run has come: the run loop applies it
// after the initial population is evaluated and after every generation. It keeps the best
// and the mean fitness of every generation (of every second, fourth, ... generation once a
// run grows long) and reports them, with the run's figures and its best layout when that
// changed, after the initial population and then at most once per `interval`, so that a
// fast run is not slowed by its reports. It is owned by a shared pointer and emits from the
// thread of the run it serves.
class GenerationOp : public QObject, public evo::Operator {
    Q_OBJECT

public:
    // Reports run `run` (from 1) at most once per `interval`; 0 reports every generation.
    explicit GenerationOp(std::int32_t run = 1,
                          std::chrono::milliseconds interval = std::chrono::milliseconds(0));

    // Keeps the generation's figures and reports them when it is time. True.
    bool apply(evo::ServicesP state) override;

    // Reports the generations kept since the last report, once the run is over; nothing
    // when there are none.
    void flush();

signals:
    // The run's progress; the generation is 0 for the initial population.
    void reportProgress(const parquo::RunProgress& progress);

private:
    // Records kept at one spacing before the spacing doubles.
    static constexpr std::size_t PointsPerSpacing = 1000;

    std::int32_t runNumber;
    std::chrono::milliseconds reportInterval;
    std::chrono::steady_clock::time_point lastReport;
    bool reported = false;
    QVector<ConvergencePoint> pending;
    // The figures of the last generation applied, without its points and layout.
    RunProgress latest;
    std::uint64_t spacing = 1;
    std::size_t keptAtSpacing = 0;
    std::vector<std::int32_t> reportedOrder;
};

using GenerationOpP = std::shared_ptr<GenerationOp>;

}  // namespace parquo
