/*
 * Keeps the table's rows in one of two forms: a vector of RunRow for the runs of a batch or for a
 * single shown layout, or, when orderedProblem is set, a flat vector of piece numbers cut into
 * rows of `length` numbers each, with a line number per row. Every accessor tests orderedProblem
 * first to pick the form. Batch rows grow through updateRun and finishRun, which report per row
 * with dataChanged, while clear, showLayout, showOrders and keepRuns replace all rows with a model
 * reset. A result-file row's fitness and height are computed on first request and cached in
 * knownFigures; its layout is rebuilt on every layoutAt call.
 */
#include "app/RunTableModel.h"

#include "app/WindowTexts.h"
#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/LowerBound.h"

#include <cassert>
#include <optional>
#include <utility>

namespace parquo {

RunTableModel::RunTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// No rows change, but the Height header carries the unit and every height and gap cell depends on
// the problem and the bound, so both the headers and all cells are reported as changed.
void RunTableModel::setProblemFacts(std::int32_t bound, std::shared_ptr<const Problem> problem)
{
    lowerBound = bound;
    lengthsOf = std::move(problem);
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void RunTableModel::clear()
{
    beginResetModel();
    rowNumbering = Numbering::Run;
    runs.clear();
    orderedProblem.reset();
    orderNumbers.clear();
    lineNumbers.clear();
    knownFigures.clear();
    length = 0;
    endResetModel();
    // The Number header depends on rowNumbering, which was just set back to Run, so the headers
    // are refreshed after the reset.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void RunTableModel::showLayout(parquo_graphics::GraphicsStructP layout, std::vector<std::int32_t> order)
{
    // clear performs its own full reset first; the second reset then installs the single row.
    // Views therefore see two resets.
    clear();
    beginResetModel();
    // Line numbering makes the Number header read as a line rather than an iteration.
    rowNumbering = Numbering::Line;
    RunRow row;
    row.number = 1;
    row.layout = std::move(layout);
    row.order = std::move(order);
    runs.push_back(std::move(row));
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void RunTableModel::showOrders(std::shared_ptr<const Problem> problem, std::vector<std::int32_t> orders,
                               std::size_t orderLength, std::vector<std::int64_t> lines)
{
    clear();
    beginResetModel();
    rowNumbering = Numbering::Line;
    orderedProblem = std::move(problem);
    orderNumbers = std::move(orders);
    length = orderLength;
    lineNumbers = std::move(lines);
    // The flat vector must hold exactly one order per line. For example, orders of 3 pieces for 2
    // lines need 6 numbers.
    assert(length > 0 ? orderNumbers.size() / length == lineNumbers.size() : lineNumbers.empty());
    // A height of -1 marks a row whose figures have not been worked out yet; figuresAt tests for
    // it.
    knownFigures.assign(lineNumbers.size(), Figures{-1, -1});
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void RunTableModel::updateRun(const RunProgress& progress)
{
    assert(progress.run >= 1);
    // Run numbers start at 1, so run k lives at row k - 1.
    const auto row = static_cast<std::size_t>(progress.run - 1);
    if (row >= runs.size()) {
        // Reports may arrive out of order. For example, a report for run 4 while 2 rows exist
        // inserts rows 2 and 3 as Waiting, numbered 3 and 4, and then updates row 3.
        beginInsertRows(QModelIndex(), static_cast<int>(runs.size()), static_cast<int>(row));
        while (runs.size() <= row) {
            RunRow waiting;
            waiting.number = static_cast<std::int64_t>(runs.size()) + 1;
            waiting.state = RunState::Waiting;
            runs.push_back(std::move(waiting));
        }
        endInsertRows();
    }
    RunRow& run = runs[row];
    // A report that comes after the run's end changes nothing.
    if (run.state != RunState::Waiting && run.state != RunState::Running)
        return;
    // A row with no state, such as the one showLayout makes, also fails the test above and ignores
    // progress.
    run.state = RunState::Running;
    run.seed = progress.seed;
    run.evaluations = progress.evaluations;
    run.seconds = progress.seconds;
    // A report without a layout keeps the best layout and order shown so far.
    if (progress.layout) {
        run.layout = progress.layout;
        run.order = progress.order;
    }
    emitRowChanged(static_cast<int>(row));
}

void RunTableModel::finishRun(const RunResult& result)
{
    // A bare progress report makes sure the row and any rows before it exist. Every field it
    // touches is then overwritten by the result, even when the row had already ended.
    RunProgress started;
    started.run = result.run;
    updateRun(started);
    RunRow& run = runs[static_cast<std::size_t>(result.run - 1)];
    run.layout = result.layout;
    run.order = result.order;
    run.seed = result.seed;
    run.evaluations = result.evaluations;
    run.seconds = result.seconds;
    run.state = endState(result);
    run.proof = result.proof;
    emitRowChanged(result.run - 1);
}

void RunTableModel::keepRuns(const QVector<RunResult>& results)
{
    beginResetModel();
    rowNumbering = Numbering::Run;
    runs.clear();
    for (const RunResult& result : results) {
        RunRow run;
        // Row numbers come from the results, not from their positions, so a gap in the written
        // runs shows as a gap in the numbers.
        run.number = result.run;
        run.layout = result.layout;
        run.order = result.order;
        run.seed = result.seed;
        run.evaluations = result.evaluations;
        run.seconds = result.seconds;
        run.state = endState(result);
        run.proof = result.proof;
        runs.push_back(std::move(run));
    }
    endResetModel();
}

std::int64_t RunTableModel::numberAt(int row) const
{
    assert(row >= 0 && row < rowCount());
    return orderedProblem ? lineNumbers[static_cast<std::size_t>(row)] : runs[static_cast<std::size_t>(row)].number;
}

parquo_graphics::GraphicsStructP RunTableModel::layoutAt(int row) const
{
    assert(row >= 0 && row < rowCount());
    if (!orderedProblem)
        return runs[static_cast<std::size_t>(row)].layout;
    // A result-file row's layout is not cached; each call lays out its order anew.
    return bottomLeftFill(*orderedProblem, orderAt(row));
}

std::vector<std::int32_t> RunTableModel::orderAt(int row) const
{
    assert(row >= 0 && row < rowCount());
    if (!orderedProblem)
        return runs[static_cast<std::size_t>(row)].order;
    // Row r holds numbers r*length up to (r+1)*length - 1. For example, with length 5, row 2 takes
    // numbers 10 to 14.
    const auto first = orderNumbers.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * length);
    return std::vector<std::int32_t>(first, first + static_cast<std::ptrdiff_t>(length));
}

int RunTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(orderedProblem ? lineNumbers.size() : runs.size());
}

int RunTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RunTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == State ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Result-file rows have no RunRow, so their seed, evaluations, seconds and state cells stay
    // empty.
    const RunRow* run = orderedProblem ? nullptr : &runs[static_cast<std::size_t>(index.row())];
    if (role == Qt::ToolTipRole)
        return run && index.column() == State && !run->proof.isEmpty() ? QVariant(run->proof) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    // A result-file row always has a layout, made on demand. A run that has not reported one yet
    // does not, which keeps figuresAt from reading an empty layout.
    const bool hasLayout = orderedProblem || run->layout;
    switch (static_cast<Column>(index.column())) {
    case Number:
        return QString::number(numberAt(index.row()));
    case Fitness:
        // Fitness is shown as a whole percent, for example "87%".
        return hasLayout ? QVariant(QString::number(figuresAt(index.row()).fitness) + QLatin1Char('%')) : QVariant();
    case Height:
        return hasLayout ? QVariant(shownLengthValue(figuresAt(index.row()).height, lengthsOf.get())) : QVariant();
    case Gap: {
        const std::optional<double> gap =
            hasLayout ? gapPercent(figuresAt(index.row()).height, lowerBound) : std::nullopt;
        return gap ? QVariant(shownGap(gap)) : QVariant();
    }
    case Seed:
        return run && run->seed ? QVariant(QString::number(*run->seed)) : QVariant();
    case Evaluations:
        return run && run->evaluations ? QVariant(QString::number(*run->evaluations)) : QVariant();
    case Seconds:
        return run && run->seconds ? QVariant(QString::number(*run->seconds, 'f', 2)) : QVariant();
    case State:
        return run ? QVariant(stateText(*run)) : QVariant();
    case ColumnCount:
        break;
    }
    return {};
}

QVariant RunTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString unit = lengthsOf ? QString::fromStdString(lengthsOf->unit) : QString();
    // A known unit is appended in parentheses, for example "Visina (mm)"; with no unit the header
    // is bare.
    const QString inUnit = unit.isEmpty() ? QString() : QStringLiteral(" (") + unit + QLatin1Char(')');
    switch (static_cast<Column>(section)) {
    case Number:
        return rowNumbering == Numbering::Run ? tr("Iteracija") : tr("Redak");
    case Fitness:
        return tr("Fitness");
    case Height:
        return tr("Visina") + inUnit;
    case Gap:
        return tr("Razlika");
    case Seed:
        return tr("Sjeme");
    case Evaluations:
        return tr("Evaluacije");
    case Seconds:
        return tr("Sekunde");
    case State:
        return tr("Stanje");
    case ColumnCount:
        break;
    }
    return {};
}

void RunTableModel::retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, State), index(rowCount() - 1, State));
}

QStringList RunTableModel::headerTexts(Column column) const
{
    // Both texts are returned so that the column can be sized to fit either numbering.
    if (column == Number)
        return {tr("Iteracija"), tr("Redak")};
    return {headerData(column, Qt::Horizontal).toString()};
}

QString RunTableModel::longestValue(Column column) const
{
    switch (column) {
    case Number:
        return QStringLiteral("100000");
    case Fitness:
        return QStringLiteral("100%");
    case Height:
        return QStringLiteral("9999999");
    case Gap:
        return QStringLiteral("999.99%");
    case Seed:
    case Evaluations:
        return QStringLiteral("4294967295");
    case Seconds:
        return QStringLiteral("99999.99");
    case State: {
        // The width of the State column depends on the language, so the longest of the five
        // translated texts is measured, by character count.
        QString longest;
        RunRow run;
        for (const RunState state :
             {RunState::Waiting, RunState::Running, RunState::Done, RunState::Optimal, RunState::Cut}) {
            run.state = state;
            const QString text = stateText(run);
            if (text.size() > longest.size())
                longest = text;
        }
        return longest;
    }
    case ColumnCount:
        break;
    }
    return {};
}

RunTableModel::Figures RunTableModel::figuresAt(int row) const
{
    if (!orderedProblem) {
        const parquo_graphics::GraphicsStructP& layout = runs[static_cast<std::size_t>(row)].layout;
        // A run's figures come straight from its layout, with fitness truncated to a whole number.
        return {static_cast<std::int32_t>(layout->fitness), layout->height};
    }
    // The cache is mutable, so this const method can fill it the first time a row is drawn.
    Figures& known = knownFigures[static_cast<std::size_t>(row)];
    if (known.height < 0) {
        const PlacementOutcome outcome = filler.place(*orderedProblem, orderAt(row));
        known.fitness = static_cast<std::int32_t>(layoutFitness(*orderedProblem, outcome, FitnessMeasure::Percent));
        known.height = static_cast<std::int32_t>(outcome.usedHeight);
    }
    return known;
}

QString RunTableModel::stateText(const RunRow& run) const
{
    // A row with no state, such as the one showLayout makes, shows an empty state.
    if (!run.state)
        return {};
    switch (*run.state) {
    case RunState::Waiting:
        return tr("čeka");
    case RunState::Running:
        return tr("u tijeku");
    case RunState::Done:
        return tr("gotova");
    case RunState::Optimal:
        return tr("optimalna");
    case RunState::Cut:
        return tr("zaustavljena");
    }
    return {};
}

RunTableModel::RunState RunTableModel::endState(const RunResult& result)
{
    // A cut run shows as Cut even if it also carries a proof; otherwise a non-empty proof means
    // Optimal.
    if (result.cut)
        return RunState::Cut;
    return result.proof.isEmpty() ? RunState::Done : RunState::Optimal;
}

void RunTableModel::emitRowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

}  // namespace parquo
