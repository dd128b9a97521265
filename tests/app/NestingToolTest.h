#pragma once

#include <QObject>

// The window as people who cut material use it: stopping a batch, its live progress, the
// run table, the convergence plot, the figures of a layout, exports, controls that fit,
// the algorithm and its settings, what is remembered, the languages, the table of pieces
// and problems brought in from other formats.
class NestingToolTest : public QObject {
    Q_OBJECT

private slots:
    // Every test starts in the window's own language.
    void init();

    void stopEndsTheBatchKeepingEveryRunAndReadiesTheWindow();
    void theRunTableFollowsTheBatchAndChoosesTheLayout();
    void aRunThatProvedItsLayoutOptimalSaysHow();
    void progressAndPlotShowTheBestSoFarAndTheBound();
    void theFiguresOfTheShownLayoutStandBesideIt_data();
    void theFiguresOfTheShownLayoutStandBesideIt();
    void theBoundSaysWhichBoundGivesIt_data();
    void theBoundSaysWhichBoundGivesIt();
    void exportsEachFormatThatReadsBack_data();
    void exportsEachFormatThatReadsBack();
    void everyValueAndLabelShowsWholeAtTheMinimumSize_data();
    void everyValueAndLabelShowsWholeAtTheMinimumSize();
    void everyControlExplainsItself();
    void theRunsCountAndTheWindowSizeAreRemembered();
    void aProblemUnderTheWorkingFolderIsStoredByItsRelativePath();
    void theAlgorithmIsChosenAndTheControlsItIgnoresAreMarked_data();
    void theAlgorithmIsChosenAndTheControlsItIgnoresAreMarked();
    void timeLimitSeedAndBoundAreWrittenOnlyWhenSet_data();
    void timeLimitSeedAndBoundAreWrittenOnlyWhenSet();
    void aTimeLimitOfNoneTakesTheEntryOut();
    void theLanguageSwitchesAndIsRemembered();
    void aboutNamesTheVersionTheLicenceAndThePurpose();
    void aProblemEnteredInTheTableIsCheckedSavedAndOpened_data();
    void aProblemEnteredInTheTableIsCheckedSavedAndOpened();
    void thePiecesTableShowsTheOpenProblem();
    void thePiecesTableShowsLengthsInTheUnitNamesAndTurning();
    void openInputConvertsOtherFormatsBesideTheOriginal_data();
    void openInputConvertsOtherFormatsBesideTheOriginal();
    void aLongRunKeepsItsPlotShort();
    void openingAnotherProblemClearsTheLastBatchsProgress();
    void aJumpToMillionsOfGenerationsKeepsThePlotsTicksFew();
};
