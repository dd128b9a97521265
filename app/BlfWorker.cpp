#include "app/BlfWorker.h"

#include "app/WindowTexts.h"
#include "parquo/BottomLeftFill.h"
#include "parquo/ParquoEvalOp.h"
#include "parquo/ResultFile.h"
#include "parquo/ResultFileWriter.h"
#include "parquo/SearchRun.h"
#include "parquo/WorkingFolder.h"

#include <QStringList>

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

BlfWorker::BlfWorker(std::int32_t runs, std::string problemFileName, StopRequest stop)
    : runCount(runs), fileName(std::move(problemFileName)), stopRequest(std::move(stop))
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

    const auto generationOp = std::make_shared<GenerationOp>(stopRequest);
    connect(generationOp.get(), &GenerationOp::setGeneration, this, &BlfWorker::getGeneration);
    // NOTE: one evaluation operator serves every run; each initialisation reloads the problem.
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    std::string problemFile;
    const auto stopped = [&] { return stopRequest && *stopRequest; };
    for (std::int32_t run = 0; run < runCount && !stopped(); ++run) {
        SearchRun search(evalOp, ProgramName, DefaultParameterFile, std::nullopt, generationOp);
        if (!search.ready())
            throw BatchFailure{QString::fromUtf8(InitialisationFailedText) + reasonOf(search.errors())};
        // NOTE: the parameter file is read afresh for every run, but a result file holds the
        // lines of one problem only.
        if (run == 0)
            problemFile = evalOp->problemFile();
        else if (evalOp->problemFile() != problemFile)
            throw BatchFailure{QStringLiteral("Izvršavanje je zaustavljeno: datoteka s parametrima sada navodi problem ")
                               + QString::fromStdString(evalOp->problemFile()) + QStringLiteral(", a izvršavanje je počelo s ")
                               + QString::fromStdString(problemFile) + QLatin1Char('.')};
        keep(warnings, search.warnings());
        const std::size_t errorsBefore = search.errors().size();
        const std::optional<std::vector<std::int32_t>> order = search.search();
        if (!order)
            throw BatchFailure{QString::fromUtf8(InitialisationFailedText) + reasonOf(search.errors())};
        keep(warnings, search.errors(), errorsBefore);
        // A run cut short by the stop is no finished run.
        if (stopped())
            break;
        layouts.append(bottomLeftFill(evalOp, *order));
        try {
            if (resultFile->append(resultLine(*order)) == ResultFileWriter::Placement::Remade)
                warnings << QStringLiteral("Izlazna datoteka bila je obrisana tijekom izvršavanja; njeni su retci ponovno "
                                           "zapisani u ")
                                + QString::fromStdString(resultFile->path().string()) + QLatin1Char('.');
        } catch (const ResultWriteError& failure) {
            throw BatchFailure{resultFileFailure(failure)};
        }
    }
}

}  // namespace parquo
