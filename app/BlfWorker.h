#pragma once

#include "app/BatchReports.h"
#include "parquo/search/SearchBatch.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <chrono>
#include <cstdint>
#include <string>

namespace parquo {

// One batch of independent engine runs, made on a thread of its own, which makes up to
// `jobs` runs at once on threads of their own. Every run starts from a fresh engine state
// that reads "./config/parameters.txt" afresh; its best order becomes one line of the
// result file "output/" + problem file name + ".out" (each piece number followed by a TAB),
// written whole as soon as the run and the runs before it are over. A stop ends the runs
// under way after their generation: their best orders so far are written like finished
// runs', and no run starts any more. The result file is locked for the whole batch, so a
// second batch on it (from the command line) is refused. All runs search the problem the
// first run loaded: a run whose parameter file names another problem stops the batch. A
// parameter file that asks the engine for a batch of its own ("batch.repeats" above 1)
// makes that many runs instead, one after another in one engine state, each with its own
// log and milestone file. Only texts, figures and layouts leave the worker's thread, as
// signal arguments; the engine objects stay on it.
class BlfWorker : public QObject {
    Q_OBJECT

public:
    // How often a run reports its progress, unless told otherwise: a few times a second.
    static constexpr std::chrono::milliseconds DefaultReportInterval{250};

    // A batch of `runs` runs (none unless positive) for the problem file named
    // `problemFileName`, `jobs` of them at once, each reporting its progress at most once
    // per `reportInterval` (0: every generation); once `stop` is set, the runs under way
    // end after their generation and no further run is made.
    BlfWorker(std::int32_t runs, std::string problemFileName, StopRequest stop = nullptr, std::int32_t jobs = 1,
              std::chrono::milliseconds reportInterval = DefaultReportInterval);

public slots:
    // Runs the batch; never throws. Sends batchStarted once the problem is loaded, progress
    // while runs search and runFinished as each run's line is out; always ends with
    // setSolution, then warning if there is any, then error if the batch failed, then
    // finished.
    void process();

signals:
    // The problem the batch searches, before any run searches.
    void batchStarted(const parquo::BatchFacts& facts);

    // How far a run under way has come; from several runs at once, each in its own order.
    void progress(const parquo::RunProgress& progress);

    // A run ended, in run order: finished, or cut short by a stop with its best so far.
    void runFinished(const parquo::RunResult& result);

    // The runs that ended, in run order; empty when none did.
    void setSolution(const QVector<parquo::RunResult>& results);

    // What the engine warned of during the batch (probabilities that do not add up to 1,
    // a milestone that could not be written), each once, and a result file that had to be
    // written again after it was removed.
    void warning(const QString& text);

    // Why the batch stopped early: the result file cannot be opened, written, is in use by
    // another batch or was replaced; a run's engine cannot be initialised ("Došlo je do
    // pogreške pri inicijalizaciji algoritma." and the engine's reason); the parameter file
    // names another problem. It follows setSolution, so that it is the last word on the
    // batch.
    void error(const QString& err);

    // The batch is over, whether it succeeded or not.
    void finished();

private:
    void runBatch(QVector<RunResult>& results, QStringList& warnings);

    std::int32_t runCount;
    std::string fileName;
    StopRequest stopRequest;
    std::int32_t jobCount;
    std::chrono::milliseconds interval;
};

}  // namespace parquo
