#include "app/BlfWorker.h"

#include "app/GenerationOp.h"
#include "app/WindowTexts.h"
#include "parquo/BottomLeftFill.h"
#include "parquo/ParquoEvalOp.h"
#include "parquo/ResultFile.h"
#include "parquo/SearchRun.h"
#include "parquo/WorkingFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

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

}  // namespace

BlfWorker::BlfWorker(std::int32_t runs, std::string problemFileName)
    : runCount(runs), fileName(std::move(problemFileName))
{
}

void BlfWorker::getGeneration(const QString& generation)
{
    emit sendGeneration(generation);
}

void BlfWorker::process()
{
    QVector<parquo_graphics::GraphicsStructP> layouts;
    QString failure;
    try {
        runBatch(layouts);
    } catch (const std::exception& caught) {
        failure = QString::fromUtf8(caught.what());
    }
    emit setSolution(layouts);
    if (!failure.isEmpty())
        emit error(failure);
    emit finished();
}

void BlfWorker::runBatch(QVector<parquo_graphics::GraphicsStructP>& layouts)
{
    // A missing result folder is made, so that a fresh working folder can take results.
    QDir().mkpath(QString::fromLatin1(ResultFolder));
    QFile resultFile(QString::fromStdString(defaultResultPath(fileName).string()));
    if (!resultFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(ResultFileUnopenable);

    const auto generationOp = std::make_shared<GenerationOp>();
    connect(generationOp.get(), &GenerationOp::setGeneration, this, &BlfWorker::getGeneration);
    // NOTE: one evaluation operator serves every run; each initialisation reloads the problem.
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    for (std::int32_t run = 0; run < runCount; ++run) {
        // A run that could not start has no best order to take; the batch stops there.
        const std::optional<std::vector<std::int32_t>> order =
            searchBestOrder(evalOp, ProgramName, DefaultParameterFile, generationOp);
        if (!order)
            throw std::runtime_error(InitialisationFailedText);
        layouts.append(bottomLeftFill(evalOp, *order));
        // Each line is on disk once its run is over, so an interrupted batch keeps the runs it finished.
        const QByteArray line = QByteArray::fromStdString(resultLine(*order));
        if (resultFile.write(line) != line.size() || !resultFile.flush())
            throw std::runtime_error(ResultFileUnwritable);
    }
}

}  // namespace parquo
