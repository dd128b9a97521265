#pragma once

#include "app/GenerationOp.h"
#include "parquo/GraphicsStruct.h"
#include "parquo/SearchBatch.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <string>

namespace parquo {

// One batch of independent engine runs, made on a thread of its own, which makes up to
// `jobs` runs at once on threads of their own. Every run starts from a fresh engine state
// that reads "./config/parameters.txt" afresh; its best order becomes
// one line of the result file "output/" + problem file name + ".out" (each piece number
// followed by a TAB), written whole as soon as the run ends, and its layout joins the list
// sent at the end. The result file is locked for the whole batch, so a second batch on it
// (from the command line) is refused. All runs search the problem the first run loaded: a
// run whose parameter file names another problem stops the batch. Only texts and layouts
// leave the worker's thread, as signal arguments; the engine objects stay on it.
class BlfWorker : public QObject {
    Q_OBJECT

public:
    // A batch of `runs` runs (none unless positive) for the problem file named
    // `problemFileName`, `jobs` of them at once; once `stop` is set, the runs under way end
    // after their generation and no further run is made, their lines not written.
    BlfWorker(std::int32_t runs, std::string problemFileName, StopRequest stop = nullptr, std::int32_t jobs = 1);

public slots:
    // Passes on the generation number of the run under way.
    void getGeneration(const QString& generation);

    // Runs the batch; never throws. Always ends with setSolution, then warning if there is
    // any, then error if the batch failed, then finished.
    void process();

signals:
    // The generation number, as text, that the run under way has just reached.
    void sendGeneration(const QString& generation);

    // The layouts of the runs that finished, in run order; empty when none did.
    void setSolution(const QVector<parquo_graphics::GraphicsStructP>& graphicsVector);

    // What the engine warned of during the batch (probabilities that do not add up to 1,
    // a milestone that could not be written), each once, and a result file that had to be
    // written again after it was removed.
    void warning(const QString& text);

    // Why the batch stopped early: the result file cannot be opened ("Cannot open output
    // file."), written ("Cannot write output file."), is in use by another batch or was
    // replaced; a run's engine cannot be initialised ("Došlo je do pogreške pri
    // inicijalizaciji algoritma." and the engine's reason); the parameter file names
    // another problem. It follows setSolution, so that it is the last word on the batch.
    void error(const QString& err);

    // The batch is over, whether it succeeded or not.
    void finished();

private:
    void runBatch(QVector<parquo_graphics::GraphicsStructP>& layouts, QStringList& warnings);

    std::int32_t runCount;
    std::string fileName;
    StopRequest stopRequest;
    std::int32_t jobCount;
};

}  // namespace parquo

// Layouts cross from the worker's thread to the window's in queued signals.
Q_DECLARE_METATYPE(parquo_graphics::GraphicsStructP)
