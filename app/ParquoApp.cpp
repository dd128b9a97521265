#include "app/ParquoApp.h"

#include "app/ParameterFile.h"
#include "app/PolygonView.h"
#include "app/WindowTexts.h"
#include "evo/core/FormatReal.h"
#include "evo/core/InputFile.h"
#include "parquo/ParquoEvalOp.h"
#include "parquo/ResultFile.h"
#include "parquo/SearchRun.h"
#include "parquo/TextNumbers.h"
#include "parquo/WorkingFolder.h"
#include "ui_ParquoApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QThread>

#include <filesystem>
#include <numeric>
#include <sstream>
#include <vector>

namespace parquo {

namespace {

const char* const ProblemFileKey = "tsp.infile";
const char* const PopulationSizeKey = "population.size";
const char* const ProblemSizeKey = "size";

// The operator probabilities in the order they are read and written, each with the line
// edit that shows it.
struct OperatorEntry {
    const char* key;
    QLineEdit* Ui_ParquoAppClass::*edit;
};

const OperatorEntry OperatorEntries[] = {
    {"crx.COSA", &Ui_ParquoAppClass::COSA},       {"crx.DPX", &Ui_ParquoAppClass::DPX},
    {"crx.OBX", &Ui_ParquoAppClass::OBX},         {"crx.OPX", &Ui_ParquoAppClass::OPX},
    {"crx.OX", &Ui_ParquoAppClass::OX},           {"crx.OX2", &Ui_ParquoAppClass::OX2},
    {"crx.PBX", &Ui_ParquoAppClass::PBX},         {"crx.PMX", &Ui_ParquoAppClass::PMX},
    {"crx.SPX", &Ui_ParquoAppClass::SPX},         {"crx.ULX", &Ui_ParquoAppClass::ULX},
    {"crx.UPMX", &Ui_ParquoAppClass::UPMX},       {"crx.cyclic", &Ui_ParquoAppClass::cyclic},
    {"crx.cyclic2", &Ui_ParquoAppClass::cyclic2}, {"mut.ins", &Ui_ParquoAppClass::m_ins},
    {"mut.inv", &Ui_ParquoAppClass::m_inv},       {"mut.toggle", &Ui_ParquoAppClass::m_toggle},
};

const QString Initialised = QStringLiteral("Algoritam je inicijaliziran.");
const QString InitialisationFailed = QString::fromUtf8(InitialisationFailedText);
const QString ProblemFileRead = QStringLiteral("Ulazna datoteka je uspješno učitana.");
const QString ProblemFileUnreadable = QStringLiteral("Došlo je do pogreške pri čitanju ulazne datoteke.");
const QString GenerationPrefix = QStringLiteral("Algoritam se izvršava. Trenutna generacija: ");
const QString BatchDone = QStringLiteral("Algoritam se izvršio.");
const QString ResultFileRead = QStringLiteral("Izlazna datoteka je uspješno učitana.");
const QString ResultFileUnreadable = QStringLiteral("Došlo je do pogreške pri čitanju izlazne datoteke.");

// The name the list of layouts is known by in the worker's signal, so that queued
// connections can copy it.
const char* const LayoutListTypeName = "QVector<parquo_graphics::GraphicsStructP>";

// The decimal integer at `pos` of `text`, after blanks; 0 when none can be read there.
std::int32_t integerAt(const std::string& text, std::size_t pos)
{
    const IntegerRead read = readInteger(text, pos);
    return read.status == IntegerRead::Status::Read ? read.value : 0;
}

// The size value of a problem file, taken as the engine's loader takes it: from the first
// line containing "size", the integer after its first ':' (from its start without one).
std::int32_t problemSizeOf(QFile& problemFile)
{
    while (!problemFile.atEnd()) {
        const std::string line = problemFile.readLine().toStdString();
        if (line.find("size") == std::string::npos)
            continue;
        const std::size_t colon = line.find(':');
        return integerAt(line, colon == std::string::npos ? 0 : colon + 1);
    }
    return 0;
}

}  // namespace

ParquoApp::ParquoApp(QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::ParquoAppClass>())
{
    ui->setupUi(this);
    readParameterFile();
    showTitle();

    statusLabel = new QLabel(this);
    ui->statusBar->addWidget(statusLabel, 0);
    showStatus(Initialised);

    // The view is as large as a widget may be: whatever the frame's size, it is covered.
    view = new parquo_graphics::PolygonView(ui->graphicsView);
    view->resize(ui->graphicsView->maximumSize());

    connect(ui->actionLoad, &QAction::triggered, this, &ParquoApp::openFile);
    connect(ui->actionE_xit, &QAction::triggered, this, &QWidget::close);
    connect(ui->loadOutputButton, &QPushButton::clicked, this, &ParquoApp::openOutput);
    connect(ui->prevButton, &QPushButton::clicked, this, &ParquoApp::prevSolution);
    connect(ui->nextButton, &QPushButton::clicked, this, &ParquoApp::nextSolution);
    connect(ui->executeButton, &QPushButton::clicked, this, &ParquoApp::startExecute);

    ui->prevButton->setEnabled(false);
    ui->nextButton->setEnabled(false);
    showStartupLayout();
}

ParquoApp::~ParquoApp() = default;

const QVector<parquo_graphics::GraphicsStructP>& ParquoApp::layouts() const
{
    return solutions;
}

void ParquoApp::showParameterFileError(const ParameterFileError& error, QWidget* parent)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("XML Parsing error"), QString::fromStdString(error.what()),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

void ParquoApp::getSolution(const QVector<parquo_graphics::GraphicsStructP>& graphicsVector)
{
    holdSolutions(graphicsVector);
    showCurrentFitness();
    showStatus(BatchDone);
    ui->executeButton->setEnabled(true);
}

void ParquoApp::setStatusText(const QString& generation)
{
    showStatus(GenerationPrefix + generation);
}

void ParquoApp::setStatusMessageFromFitness(double fitness)
{
    ui->fitnessLabel->setText(QStringLiteral("Fitness: ") + QString::fromStdString(evo::formatReal(fitness)) +
                              QLatin1Char('%'));
}

QString ParquoApp::askOpenFileName(const QString& caption, const QString& directory, const QString& filter)
{
    return QFileDialog::getOpenFileName(this, caption, directory, filter);
}

void ParquoApp::startBatch(QThread* thread, BlfWorker* worker)
{
    worker->moveToThread(thread);
    thread->start();
}

void ParquoApp::openFile()
{
    const QString chosen = askOpenFileName(QStringLiteral("Open input file"), QStringLiteral("./input/"),
                                           QStringLiteral("Input files (*.tsp *.txt)"));
    inputPath = chosen.toStdString();
    QFile problemFile(chosen);
    // NOTE: refused before opening: a pipe would block the window, a huge file fill memory.
    if (chosen.isEmpty() || evo::inputFileRefusal(inputPath)
        || !problemFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showStatus(ProblemFileUnreadable);
        return;
    }
    problemSize = problemSizeOf(problemFile);
    problemFile.close();

    if (!writeParameterFile())
        return;
    showTitle();
    showStatus(ProblemFileRead);
    showStartupLayout();
}

void ParquoApp::openOutput()
{
    const QString chosen = askOpenFileName(QStringLiteral("Open output file"), QStringLiteral("./output/"),
                                           QStringLiteral("Output files (*.out)"));
    QFile resultFile(chosen);
    if (chosen.isEmpty() || evo::inputFileRefusal(chosen.toStdString())
        || !resultFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showStatus(ResultFileUnreadable);
        return;
    }
    const ParquoEvalOpP evalOp = loadConfiguredProblem(ProgramName, DefaultParameterFile);
    if (!evalOp) {
        showStatus(InitialisationFailed);
        return;
    }
    std::istringstream text(resultFile.readAll().toStdString());
    std::vector<StoredOrder> orders;
    try {
        orders = readResultFile(text, chosen.toStdString(), evalOp->problem().pieces.size());
    } catch (const ResultFileError&) {
        showStatus(ResultFileUnreadable);
        return;
    }

    QVector<parquo_graphics::GraphicsStructP> layouts;
    for (const StoredOrder& stored : orders)
        layouts.append(bottomLeftFill(evalOp, stored.order));
    holdSolutions(layouts);
    showStatus(ResultFileRead);
    showCurrentFitness();
}

void ParquoApp::prevSolution()
{
    Q_ASSERT(currentSolution > 0);
    ui->nextButton->setEnabled(true);
    --currentSolution;
    if (currentSolution == 0)
        ui->prevButton->setEnabled(false);
    showCurrentLayout();
    showCurrentFitness();
}

void ParquoApp::nextSolution()
{
    Q_ASSERT(currentSolution + 1 < solutions.size());
    ui->prevButton->setEnabled(true);
    ++currentSolution;
    if (currentSolution == solutions.size() - 1)
        ui->nextButton->setEnabled(false);
    showCurrentLayout();
    showCurrentFitness();
}

void ParquoApp::startExecute()
{
    ui->executeButton->setEnabled(false);
    runCount = integerAt(ui->Iterations->text().toStdString(), 0);
    // A batch never runs on settings other than those shown.
    if (!writeParameterFile()) {
        ui->executeButton->setEnabled(true);
        return;
    }

    auto* thread = new QThread;
    auto* worker = new BlfWorker(runCount, problemFileName());
    qRegisterMetaType<QVector<parquo_graphics::GraphicsStructP>>(LayoutListTypeName);
    connect(thread, &QThread::started, worker, &BlfWorker::process);
    connect(worker, &BlfWorker::setSolution, this, &ParquoApp::getSolution);
    connect(worker, &BlfWorker::error, this, &ParquoApp::showStatus);
    connect(worker, &BlfWorker::finished, thread, &QThread::quit);
    connect(worker, &BlfWorker::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(worker, &BlfWorker::sendGeneration, this, &ParquoApp::setStatusText);
    startBatch(thread, worker);
}

void ParquoApp::readParameterFile()
{
    const ParameterFile file(DefaultParameterFile);
    ui->populationSize->setText(QString::fromStdString(file.entry(ParameterFile::Section::Registry, PopulationSizeKey)));
    ui->Iterations->setText(QString::number(runCount));
    for (const OperatorEntry& entry : OperatorEntries) {
        (ui.get()->*entry.edit)->setText(
            QString::fromStdString(file.entry(ParameterFile::Section::Permutation, entry.key)));
    }
    problemSize = integerAt(file.entry(ParameterFile::Section::Permutation, ProblemSizeKey), 0);
    inputPath = file.entry(ParameterFile::Section::Registry, ProblemFileKey);
}

// False when the file was not written: a failed write is shown in the status bar, and a
// file that can no longer be read ends the program after the error box.
bool ParquoApp::writeParameterFile()
{
    try {
        ParameterFile file(DefaultParameterFile);
        file.setEntry(ParameterFile::Section::Registry, ProblemFileKey, inputPath);
        file.setEntry(ParameterFile::Section::Registry, PopulationSizeKey, ui->populationSize->text().toStdString());
        file.setEntry(ParameterFile::Section::Permutation, ProblemSizeKey, std::to_string(problemSize));
        for (const OperatorEntry& entry : OperatorEntries) {
            file.setEntry(ParameterFile::Section::Permutation, entry.key,
                          (ui.get()->*entry.edit)->text().toStdString());
        }
        file.write();
        return true;
    } catch (const ParameterWriteError& error) {
        showStatus(QString::fromStdString(error.what()));
    } catch (const ParameterFileError& error) {
        showParameterFileError(error, this);
        QCoreApplication::exit(255);
    }
    return false;
}

// The last component of the problem path, extension included.
std::string ParquoApp::problemFileName() const
{
    return std::filesystem::path(inputPath).filename().string();
}

void ParquoApp::showTitle()
{
    setWindowTitle(QString::fromUtf8(ProgramName) + QStringLiteral(" - ") + QString::fromStdString(problemFileName()));
}

void ParquoApp::showStatus(const QString& text)
{
    statusLabel->setText(text);
}

void ParquoApp::showStartupLayout()
{
    const ParquoEvalOpP evalOp = loadConfiguredProblem(ProgramName, DefaultParameterFile);
    if (!evalOp) {
        showStatus(InitialisationFailed);
        return;
    }

    // NOTE: the identity order covers the pieces the engine loaded, not the size the
    // window last read: the parameter file's size may differ from the problem's, and an
    // order naming pieces the problem lacks cannot be laid out.
    std::vector<std::int32_t> order(static_cast<std::size_t>(evalOp->problem().pieceCount));
    std::iota(order.begin(), order.end(), 0);
    holdSolutions({parquo::bottomLeftFill(evalOp, order)});
}

// Makes `layouts` the ones browsed, from the first, and draws it; with none, nothing is
// drawn and there is nowhere to step.
void ParquoApp::holdSolutions(const QVector<parquo_graphics::GraphicsStructP>& layouts)
{
    solutions = layouts;
    currentSolution = 0;
    ui->prevButton->setEnabled(false);
    ui->nextButton->setEnabled(solutions.size() > 1);
    showCurrentLayout();
}

void ParquoApp::showCurrentLayout()
{
    if (solutions.isEmpty())
        view->showLayout(parquo_graphics::GraphicsStruct());
    else
        view->showLayout(*solutions[currentSolution]);
}

void ParquoApp::showCurrentFitness()
{
    if (solutions.isEmpty())
        ui->fitnessLabel->clear();
    else
        setStatusMessageFromFitness(solutions[currentSolution]->fitness);
}

}  // namespace parquo
