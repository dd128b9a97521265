#include "app/BlfWorker.h"

#include "app/WindowTexts.h"
#include "parquo/BottomLeftFill.h"
#include "parquo/ParquoEvalOp.h"
#include "parquo/ResultFile.h"
#include "parquo/ResultFileWriter.h"
#include "parquo/SearchRun.h"
#include "parquo/WorkingFolder.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace parquo {

namespace {

const char* const ResultFileUnopenable = "Cannot open output file.";
const char* const ResultFileUnwritable = "Cannot write output file.";

// The status text of a result file that cannot be used.
QString resultFileFailure(const ResultWriteError& failure)
{
    const QString reason = QString::fromStdString(failure.what());
    switch (failure.kind()) {
    case ResultWriteError::Kind::Open:
        return QString::fromLatin1(ResultFileUnopenable);
    case ResultWriteError::Kind::Write:
        return QString::fromLatin1(ResultFileUnwritable);
    case ResultWriteError::Kind::InUse:
        return QStringLiteral("Izlazna datoteka je u uporabi, algoritam se ne izvršava: ") + reason;
    case ResultWriteError::Kind::Replaced:
        return QStringLiteral("Izvršavanje je zaustavljeno: ") + reason;
    }
    return reason;
}

// The engine's first error, after a space, or nothing.
QString reasonOf(const std::vector<std::string>& errors)
{
    return errors.empty() ? QString() : QLatin1Char(' ') + QString::fromStdString(errors.front());
}

// Adds `texts` to `shown`, each only once.
void keep(QStringList& shown, const std::vector<std::string>& texts, std::size_t from = 0)
{
    for (std::size_t i = from; i < texts.size(); ++i) {
        const QString text = QString::fromStdString(texts[i]);
        if (!shown.contains(text))
            shown << text;
    }
}

// A batch that cannot go on, with the status text that says why.
struct BatchFailure {
    QString status;
};

}  // namespace

BlfWorker::BlfWorker(std::int32_t runs, std::string problemFileName, StopRequest stop, std::int32_t jobs)
    : runCount(runs), fileName(std::move(problemFileName)), stopRequest(std::move(stop)), jobCount(jobs)
{
}

void BlfWorker::getGeneration(const QString& generation)
{
    emit sendGeneration(generation);
}

void BlfWorker::process()
{
    QVector<parquo_graphics::GraphicsStructP> layouts;
    QStringList warnings;
    QString failure;
    try {
        runBatch(layouts, warnings);
    } catch (const BatchFailure& stopped) {
        failure = stopped.status;
    } catch (const std::exception& caught) {
        failure = QString::fromUtf8(caught.what());
    }
    emit setSolution(layouts);
    if (!warnings.isEmpty())
        emit warning(warnings.join(QStringLiteral(" ")));
    if (!failure.isEmpty())
        emit error(failure);
    emit finished();
}

void BlfWorker::runBatch(QVector<parquo_graphics::GraphicsStructP>& layouts, QStringList& warnings)
{
    std::optional<ResultFileWriter> resultFile;
    try {
        resultFile.emplace(defaultResultPath(fileName));
    } catch (const ResultWriteError& failure) {
        throw BatchFailure{resultFileFailure(failure)};
    }

    if (runCount <= 0)
        return;
    BatchSettings settings;
    settings.run.programName = ProgramName;
    settings.run.parameterFile = DefaultParameterFile;
    settings.runs = static_cast<std::size_t>(runCount);
    settings.jobs = static_cast<std::size_t>(std::max(jobCount, 1));
    settings.stop = stopRequest;
    // NOTE: each run reports from its own thread, directly into this worker's signal,
    // which reaches the window queued; this thread waits for the runs meanwhile.
    settings.reporterFor = [this](std::size_t) {
        const auto generationOp = std::make_shared<GenerationOp>();
        connect(generationOp.get(), &GenerationOp::setGeneration, this, &BlfWorker::sendGeneration,
                Qt::DirectConnection);
        return generationOp;
    };
    std::string problemFile;
    const auto onStart = [&](const ParquoEvalOp& first) { problemFile = first.problemFile(); };
    const auto onReport = [&](const RunReport& report) {
        if (!report.started)
            throw BatchFailure{QString::fromUtf8(InitialisationFailedText) + reasonOf(report.errors)};
        // NOTE: the parameter file is read afresh for every run, but a result file holds the
        // lines of one problem only.
        if (report.problem->problemFile() != problemFile)
            throw BatchFailure{QStringLiteral("Izvršavanje je zaustavljeno: datoteka s parametrima sada navodi problem ")
                               + QString::fromStdString(report.problem->problemFile())
                               + QStringLiteral(", a izvršavanje je počelo s ") + QString::fromStdString(problemFile)
                               + QLatin1Char('.')};
        keep(warnings, report.warnings);
        if (!report.order)
            throw BatchFailure{QString::fromUtf8(InitialisationFailedText) + reasonOf(report.errors)};
        keep(warnings, report.errors);
        // A run cut short by the stop is no finished run.
        if (report.cut)
            return false;
        layouts.append(bottomLeftFill(report.problem->problem(), *report.order));
        try {
            if (resultFile->append(resultLine(*report.order)) == ResultFileWriter::Placement::Remade)
                warnings << QStringLiteral("Izlazna datoteka bila je obrisana tijekom izvršavanja; njeni su retci ponovno "
                                           "zapisani u ")
                                + QString::fromStdString(resultFile->path().string()) + QLatin1Char('.');
        } catch (const ResultWriteError& failure) {
            throw BatchFailure{resultFileFailure(failure)};
        }
        return true;
    };
    runSearchBatch(settings, onStart, onReport);
}

}  // namespace parquo
