#pragma once

#include "app/BatchReports.h"
#include "parquo/layout/BottomLeftFiller.h"
#include "parquo/layout/GraphicsStruct.h"
#include "parquo/layout/Problem.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace parquo {

// The layouts the window browses, one row each, with their figures: the runs of a batch
// (as they go and once they ended), the lines of a result file, or the layout of a problem
// as its file orders the pieces. Columns: the run's or the line's number, the whole-percent
// fitness, the used height, its gap to the lower bound, the seed, the evaluations, the
// seconds and the run's state. A result file's orders are kept as numbers and laid out only
// when a row is shown or its figures are asked for, so that a long file takes the memory of
// its numbers.
class RunTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Number, Fitness, Height, Gap, Seed, Evaluations, Seconds, State, ColumnCount };

    // What a row's number counts.
    enum class Numbering { Run, Line };

    explicit RunTableModel(QObject* parent = nullptr);

    // The lower bound the gaps are measured against and the problem whose unit and cell
    // length heights are given in (none: whole cells); `bound` 0 leaves the gaps empty.
    void setProblemFacts(std::int32_t bound, std::shared_ptr<const Problem> problem);

    // No rows; rows to come are runs.
    void clear();

    // One row, line 1: `layout`, laid out from `order`.
    void showLayout(parquo_graphics::GraphicsStructP layout, std::vector<std::int32_t> order);

    // The orders `orders` of `problem`, each of its `orderLength` piece numbers, one after
    // another, from the lines `lines` of a result file.
    void showOrders(std::shared_ptr<const Problem> problem, std::vector<std::int32_t> orders, std::size_t orderLength,
                    std::vector<std::int64_t> lines);

    // The run of `progress` is under way with these figures; rows are added up to its run.
    void updateRun(const RunProgress& progress);

    // The run of `result` ended with its best order.
    void finishRun(const RunResult& result);

    // The rows become exactly `results`: the runs whose lines were written.
    void keepRuns(const QVector<RunResult>& results);

    // What the rows' numbers count.
    Numbering numbering() const { return rowNumbering; }

    // The number of row `row`: its run or its line.
    std::int64_t numberAt(int row) const;

    // The layout of row `row`, laid out now when it is a result file's order; empty for a
    // run that has none yet.
    parquo_graphics::GraphicsStructP layoutAt(int row) const;

    // The order row `row`'s layout was laid out from; empty for a run that has none yet.
    std::vector<std::int32_t> orderAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows the headers and the states anew, after the language changed.
    void retranslate();

    // Every header column `column` shows, whichever rows it holds.
    QStringList headerTexts(Column column) const;

    // The longest value column `column` is meant to show whole: of a batch of the most runs,
    // of runs of billions of evaluations.
    QString longestValue(Column column) const;

private:
    enum class RunState { Waiting, Running, Done, Optimal, Cut };

    struct RunRow {
        std::int64_t number = 0;
        parquo_graphics::GraphicsStructP layout;
        std::vector<std::int32_t> order;
        std::optional<std::uint32_t> seed;
        std::optional<std::uint64_t> evaluations;
        std::optional<double> seconds;
        std::optional<RunState> state;
        // How the run proved its layout optimal; empty when it did not.
        QString proof;
    };

    struct Figures {
        std::int32_t fitness = 0;
        std::int32_t height = 0;
    };

    Figures figuresAt(int row) const;
    QString stateText(const RunRow& run) const;

    // The state a run that ended with `result` is in.
    static RunState endState(const RunResult& result);
    void emitRowChanged(int row);

    Numbering rowNumbering = Numbering::Run;
    std::vector<RunRow> runs;
    // A result file's rows.
    std::shared_ptr<const Problem> orderedProblem;
    std::vector<std::int32_t> orderNumbers;
    std::size_t length = 0;
    std::vector<std::int64_t> lineNumbers;
    // NOTE: a result file's figures are worked out when a row is first drawn; -1 until then.
    mutable std::vector<Figures> knownFigures;
    mutable BottomLeftFiller filler;
    std::int32_t lowerBound = 0;
    std::shared_ptr<const Problem> lengthsOf;
};

}  // namespace parquo
