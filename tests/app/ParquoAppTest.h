/*
 * Declares a QtTest test class for the application window. QtTest finds the private slots through
 * the Q_OBJECT meta-object and runs each of them as a test function, in the order they are
 * declared. Every slot whose name ends in _data builds a table of rows. QtTest then runs the slot
 * with the same name without that suffix once for each row. Slots without a _data partner run
 * once.
 */
#pragma once

#include <QObject>

// The window against parameter files, problem files and result files in a temporary
// working folder, with batches run on their own threads.
class ParquoAppTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs these slots from top to bottom, so adding a slot here also sets where it runs in
    // the sequence.
    void startsWithTheConfiguredProblemLaidOut();
    void startsWithoutLayoutWhenTheProblemIsMissing();
    void refusesToStartWithoutAParameterFile();
    // Only the pairing by name links a _data slot to its test. If one of the two is renamed and
    // the other is not, the table is no longer used, or the test runs without rows.
    void controlsShowTheParameterFile_data();
    void controlsShowTheParameterFile();
    void openingAProblemWritesOnlyTheMirroredEntries_data();
    void openingAProblemWritesOnlyTheMirroredEntries();
    void anEntryTheFileLacksIsNeitherShownNorCreated();
    void aValueTheEngineWouldRefuseIsNamedAndNotWritten_data();
    void aValueTheEngineWouldRefuseIsNamedAndNotWritten();
    void openingAProblemTakesItsSizeBeforeLayingItOut();
    void anUnreadableProblemFileChangesNothing_data();
    void anUnreadableProblemFileChangesNothing();
    void aFailedWriteKeepsTheFileAndTheLayout();
    void statusTexts_data();
    void statusTexts();
    void formCaptions_data();
    void formCaptions();
    void tabOrder_data();
    void tabOrder();
    void formIsCroatianAndSized();
    // Slots declared without a matching _data slot take no QFETCH input and run a single time.
    void exitClosesTheWindow();
    void parameterFileErrorBoxIsModalAndOnTop();
    void aBatchOfThreeRunsCanBeBrowsed();
    void browseButtonsAfterABatch_data();
    void browseButtonsAfterABatch();
    void aBatchWithoutRunsShowsNoLayout();
    void theStatusBarFollowsEveryGeneration();
    void aSecondBatchReplacesTheResultFile();
    void aFailedBatchEndsWithTheButtonEnabled_data();
    void aFailedBatchEndsWithTheButtonEnabled();
    void aParameterFileThatCannotBeWrittenStartsNoBatch();
    void aBatchRunsOnTheSettingsShown();
    void theRunsCountIsTheEnginesOwnBatchOfTheFile_data();
    void theRunsCountIsTheEnginesOwnBatchOfTheFile();
    void aChangedRunsCountIsWrittenIntoTheEnginesOwnBatch_data();
    void aChangedRunsCountIsWrittenIntoTheEnginesOwnBatch();
    void readingAResultFile_data();
    void readingAResultFile();
    void browsingStepsThroughTheLayouts_data();
    void browsingStepsThroughTheLayouts();
    void aOneLineResultFileAfterABatchLeavesNothingToBrowse();
    void anEmptyResultFileShowsNoLayout();
    void anUnreadableResultFileKeepsTheLayouts_data();
    void anUnreadableResultFileKeepsTheLayouts();
    void aResultFileIsReadAgainstTheProblemConfiguredNow();
    void aResultFileWithoutALoadableProblemKeepsTheLayouts();
    void theFitnessLabelShowsItsWholeText_data();
    void theFitnessLabelShowsItsWholeText();
    void cancellingAResultFileDialogChangesNothing();
    void aNewlyOpenedProblemShowsItsOwnFitness();
    void openInputWaitsWhileABatchRuns();
    void aRunsCountThatIsNotAWholeNumberStartsNothing_data();
    void aRunsCountThatIsNotAWholeNumberStartsNothing();
    void theEnginesWarningsOfABatchAreShown();
    void aLongResultFileTakesTheMemoryOfItsNumbers();
    void closingDuringABatchAsksFirst();
    void closingWithoutABatchAsksNothing();
    void theCloseQuestionIsAModalBoxThatKeepsTheWindowByDefault();
    void aBatchOnAResultFileInUseIsRefused();
};
