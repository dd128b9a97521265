#include "app/ConvergencePlot.h"

#include <QColor>
#include <QtCharts/QLegendMarker>
#include <QPainter>
#include <QPen>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using QtCharts::QChart;
using QtCharts::QLineSeries;
using QtCharts::QValueAxis;

namespace parquo {

namespace {

// Run k's colour: hues a golden angle apart.
QColor runColour(std::int32_t run)
{
    return QColor::fromHsvF(std::fmod(0.6 + 0.381966 * run, 1.0), 0.8, 0.75);
}

// A round step for about `parts` intervals over `span`: 1, 2, 2.5 or 5 times a power of ten.
double roundStep(double span, double parts)
{
    const double rough = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    return 10.0 * power;
}

QVector<QPointF> pointsOf(const QLineSeries* line)
{
    return line ? line->pointsVector() : QVector<QPointF>();
}

}  // namespace

ConvergencePlot::ConvergencePlot(QWidget* parent) : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    // NOTE: below this height the axes' labels are cut to dots.
    setMinimumHeight(200);
    QChart* plot = chart();
    plot->setMargins(QMargins(2, 2, 2, 2));
    plot->legend()->setAlignment(Qt::AlignBottom);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    plot->legend()->setFont(small);
    generationAxis = new QValueAxis(this);
    generationAxis->setLabelFormat(QStringLiteral("%.0f"));
    fitnessAxis = new QValueAxis(this);
    fitnessAxis->setLabelFormat(QStringLiteral("%.1f"));
    for (QValueAxis* axis : {generationAxis, fitnessAxis}) {
        axis->setLabelsFont(small);
        axis->setTitleFont(small);
    }
    plot->addAxis(generationAxis, Qt::AlignBottom);
    plot->addAxis(fitnessAxis, Qt::AlignLeft);
    retranslate();
    reset(std::nullopt);
}

void ConvergencePlot::reset(std::optional<double> bound)
{
    chart()->removeAllSeries();
    series.clear();
    boundSeries = nullptr;
    boundFitness = bound;
    highestGeneration = 1.0;
    lowestFitness.reset();
    highestFitness.reset();
    if (bound) {
        boundSeries = new QLineSeries(this);
        boundSeries->setPen(QPen(Qt::black, 1.5, Qt::DotLine));
        chart()->addSeries(boundSeries);
        boundSeries->attachAxis(generationAxis);
        boundSeries->attachAxis(fitnessAxis);
    }
    retranslate();
    fitAxes();
}

void ConvergencePlot::addPoints(std::int32_t run, const QVector<ConvergencePoint>& points)
{
    if (points.isEmpty())
        return;
    auto found = series.find(run);
    if (found == series.end()) {
        // The oldest run gives way to a new one.
        if (static_cast<int>(series.size()) == MaxRuns) {
            chart()->removeSeries(series.begin()->second.best);
            chart()->removeSeries(series.begin()->second.mean);
            delete series.begin()->second.best;
            delete series.begin()->second.mean;
            series.erase(series.begin());
        }
        RunSeries added;
        added.best = new QLineSeries(this);
        added.mean = new QLineSeries(this);
        added.best->setPen(QPen(runColour(run), 2));
        added.mean->setPen(QPen(runColour(run).lighter(130), 1, Qt::DashLine));
        for (QLineSeries* line : {added.best, added.mean}) {
            chart()->addSeries(line);
            line->attachAxis(generationAxis);
            line->attachAxis(fitnessAxis);
        }
        found = series.emplace(run, added).first;
        retranslate();
    }
    QVector<QPointF> best = found->second.best->pointsVector();
    QVector<QPointF> mean = found->second.mean->pointsVector();
    for (const ConvergencePoint& point : points) {
        const auto generation = static_cast<double>(point.generation);
        best.append(QPointF(generation, point.best));
        mean.append(QPointF(generation, point.mean));
        highestGeneration = std::max(highestGeneration, generation);
        for (const double value : {point.best, point.mean}) {
            lowestFitness = std::min(lowestFitness.value_or(value), value);
            highestFitness = std::max(highestFitness.value_or(value), value);
        }
    }
    // NOTE: every second point goes, the newest stays, so that a long run keeps its shape.
    for (QVector<QPointF>* line : {&best, &mean}) {
        if (line->size() > MaxPoints) {
            QVector<QPointF> thinned;
            thinned.reserve(line->size() / 2 + 1);
            for (int k = line->size() - 1; k >= 0; k -= 2)
                thinned.prepend(line->at(k));
            *line = thinned;
        }
    }
    found->second.best->replace(best);
    found->second.mean->replace(mean);
    fitAxes();
}

QVector<std::int32_t> ConvergencePlot::runsShown() const
{
    QVector<std::int32_t> runs;
    for (const auto& entry : series)
        runs.append(entry.first);
    return runs;
}

QVector<QPointF> ConvergencePlot::bestPoints(std::int32_t run) const
{
    const auto found = series.find(run);
    return found == series.end() ? QVector<QPointF>() : pointsOf(found->second.best);
}

QVector<QPointF> ConvergencePlot::meanPoints(std::int32_t run) const
{
    const auto found = series.find(run);
    return found == series.end() ? QVector<QPointF>() : pointsOf(found->second.mean);
}

std::optional<double> ConvergencePlot::boundLine() const
{
    return boundSeries ? boundFitness : std::nullopt;
}

void ConvergencePlot::retranslate()
{
    generationAxis->setTitleText(tr("Generacija"));
    fitnessAxis->setTitleText(tr("Fitness (%)"));
    if (boundSeries)
        boundSeries->setName(tr("Donja granica"));
    // NOTE: the legend names the kinds of line once, by the first run's series; a legend
    // entry for every run would take the plot's room.
    bool first = true;
    for (const auto& [run, lines] : series) {
        lines.best->setName(tr("Najbolji fitness, iteracija %1").arg(run));
        lines.mean->setName(tr("Prosječni fitness, iteracija %1").arg(run));
        for (QLineSeries* line : {lines.best, lines.mean}) {
            for (QtCharts::QLegendMarker* marker : chart()->legend()->markers(line))
                marker->setVisible(first);
        }
        if (first) {
            lines.best->setName(tr("Najbolji fitness"));
            lines.mean->setName(tr("Prosječni fitness"));
            // NOTE: every run has a colour of its own, so the legend's two entries, which
            // stand for a kind of line in all runs, are grey: dark for the best, light for
            // the mean.
            for (QtCharts::QLegendMarker* marker : chart()->legend()->markers(lines.best))
                marker->setBrush(QColor(70, 70, 70));
            for (QtCharts::QLegendMarker* marker : chart()->legend()->markers(lines.mean))
                marker->setBrush(QColor(180, 180, 180));
        }
        first = false;
    }
}

void ConvergencePlot::fitAxes()
{
    // NOTE: each axis takes its new tick interval before its new range: a range of millions
    // of generations at the interval of the first few would have the axis build a tick for
    // every generation, freezing the window. Generations are whole: so are their steps.
    generationAxis->setTickType(QValueAxis::TicksDynamic);
    generationAxis->setTickAnchor(0.0);
    generationAxis->setTickInterval(std::max(1.0, std::ceil(roundStep(highestGeneration, 4.0))));
    generationAxis->setRange(0.0, highestGeneration);
    double low = lowestFitness.value_or(0.0);
    double high = highestFitness.value_or(100.0);
    if (boundFitness) {
        low = std::min(low, *boundFitness);
        high = std::max(high, *boundFitness);
        boundSeries->replace(QVector<QPointF>{{0.0, *boundFitness}, {highestGeneration, *boundFitness}});
    }
    // A little room above and below the lines, so that the bound's line stays clear of the
    // frame; the labels stand at round values only.
    const double room = std::max((high - low) * 0.05, 0.5);
    const double step = roundStep(high - low + 2.0 * room, 4.0);
    fitnessAxis->setTickType(QValueAxis::TicksDynamic);
    fitnessAxis->setTickAnchor(0.0);
    fitnessAxis->setTickInterval(step);
    fitnessAxis->setRange(low - room, high + room);
    fitnessAxis->setLabelFormat(step < 1.0 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
}

}  // namespace parquo
