#include "app/BlfWorker.h"

#include "app/GenerationOp.h"
#include "evo/core/State.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"
#include "parquo/ParquoEvalOp.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace parquo {

namespace {

const char* const ParameterFilePath = "./config/parameters.txt";
const char* const EngineProgramName = "Parquo 2D";
const char* const ResultFolder = "output";

const char* const ResultFileUnopenable = "Cannot open output file.";
const char* const ResultFileUnwritable = "Cannot write output file.";
const char* const InitialisationFailed = "Došlo je do pogreške pri inicijalizaciji algoritma.";

// A result file line: each piece number followed by a TAB, then the line end.
QByteArray resultLine(const std::vector<std::int32_t>& order)
{
    QByteArray line;
    for (const std::int32_t piece : order) {
        line += QByteArray::number(piece);
        line += '\t';
    }
    line += '\n';
    return line;
}

}  // namespace

BlfWorker::BlfWorker(std::int32_t runCount, std::string fileName)
    : runCount(runCount), fileName(std::move(fileName))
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
    QFile resultFile(QString::fromLatin1(ResultFolder) + QLatin1Char('/') + QString::fromStdString(fileName) +
                     QStringLiteral(".out"));
    if (!resultFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(ResultFileUnopenable);

    const auto generationOp = std::make_shared<GenerationOp>();
    connect(generationOp.get(), &GenerationOp::setGeneration, this, &BlfWorker::getGeneration);
    // NOTE: one evaluation operator serves every run; each initialisation reloads the problem.
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    std::string programName = EngineProgramName;
    std::string parameterFile = ParameterFilePath;
    char* arguments[] = {programName.data(), parameterFile.data()};

    for (std::int32_t run = 0; run < runCount; ++run) {
        const auto state = std::make_shared<evo::State>();
        state->setEvaluator(evalOp);
        state->addUserOperator(generationOp);
        // NOTE: a run that could not start has no best order to take; the batch stops there.
        if (!state->initialize(2, arguments) || !state->run() || state->hallOfFame()->isEmpty())
            throw std::runtime_error(InitialisationFailed);
        const evo::IndividualP best = state->hallOfFame()->best().front();
        const std::vector<std::int32_t>& order =
            static_cast<const evo::Permutation::Permutation&>(*(*best)[0]).indices;
        layouts.append(bottomLeftFill(evalOp, order));
        // Each line is on disk once its run is over, so an interrupted batch keeps the runs it finished.
        const QByteArray line = resultLine(order);
        if (resultFile.write(line) != line.size() || !resultFile.flush())
            throw std::runtime_error(ResultFileUnwritable);
    }
}

}  // namespace parquo
