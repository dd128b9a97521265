#pragma once

#include <QObject>

// The run worker's batch, made on the test's own thread, against parameter files and
// problems in a temporary working folder; and the operator that reports generations.
class BlfWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void writesOneLinePerRunAndSendsTheLayoutsInRunOrder();
    void sendsEveryGenerationFromZeroInEachRun_data();
    void sendsEveryGenerationFromZeroInEachRun();
    void aBatchWithoutRunsLeavesAnEmptyResultFile_data();
    void aBatchWithoutRunsLeavesAnEmptyResultFile();
    void createsAMissingResultFolder();
    void aFailedBatchSendsWhatItHasThenTheErrorThenFinished_data();
    void aFailedBatchSendsWhatItHasThenTheErrorThenFinished();
    void aRunThatCannotStartEndsTheBatchAndKeepsTheRunsBefore();
    void generationOpSendsTheGenerationUnsigned_data();
    void generationOpSendsTheGenerationUnsigned();
    void aRunOnAnotherProblemStopsTheBatch();
    void aResultFileRemovedDuringTheBatchIsWrittenAgain();
    void aStopEndsTheBatchAfterTheGenerationUnderWay();
    void aStopKeepsEveryFinishedRunAndTheBestSoFarOfTheRunUnderWay();
    void reportsTheProblemFirstAndEveryRunAsItEnds();
    void aRunThatReportsSeldomHandsOverEveryGenerationAtItsEnd();
    void theEnginesOwnBatchSendsEachRunWithItsProgress();
};
