#pragma once

#include "app/BatchReports.h"

#include <QPointF>
#include <QVector>
#include <QtCharts/QChartView>

#include <map>
#include <optional>

namespace QtCharts {
class QLineSeries;
class QValueAxis;
}  // namespace QtCharts

namespace parquo {

// The convergence of a batch: for each run, the best fitness of its population per
// generation (solid) and the mean fitness (dashed, in the same colour), with the fitness a
// layout at the lower bound would have as a horizontal line. Series of the latest
// MaxRuns runs are kept; a series longer than MaxPoints is thinned to every second point.
class ConvergencePlot : public QtCharts::QChartView {
    Q_OBJECT

public:
    static constexpr int MaxRuns = 50;
    static constexpr int MaxPoints = 2000;

    explicit ConvergencePlot(QWidget* parent = nullptr);

    // Empties the plot for a new batch whose lower bound scores `bound`, when known.
    void reset(std::optional<double> bound);

    // Adds the generations `points` of run `run` (from 1).
    void addPoints(std::int32_t run, const QVector<ConvergencePoint>& points);

    // The runs shown, in run order.
    QVector<std::int32_t> runsShown() const;

    // The best (generation, fitness) points of run `run`; empty for a run not shown.
    QVector<QPointF> bestPoints(std::int32_t run) const;

    // The mean (generation, fitness) points of run `run`; empty for a run not shown.
    QVector<QPointF> meanPoints(std::int32_t run) const;

    // The fitness of the lower bound's line, when it is drawn.
    std::optional<double> boundLine() const;

    // Names the series anew, after the language changed.
    void retranslate();

private:
    struct RunSeries {
        QtCharts::QLineSeries* best = nullptr;
        QtCharts::QLineSeries* mean = nullptr;
    };

    void fitAxes();

    QtCharts::QValueAxis* generationAxis = nullptr;
    QtCharts::QValueAxis* fitnessAxis = nullptr;
    QtCharts::QLineSeries* boundSeries = nullptr;
    std::optional<double> boundFitness;
    std::map<std::int32_t, RunSeries> series;
    double highestGeneration = 1.0;
    std::optional<double> lowestFitness;
    std::optional<double> highestFitness;
};

}  // namespace parquo
