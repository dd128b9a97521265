#pragma once

#include <QObject>

// The window against parameter files and problem files in a temporary working folder.
class ParquoAppTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithTheConfiguredProblemLaidOut();
    void startsWithoutLayoutWhenTheProblemIsMissing();
    void refusesToStartWithoutAParameterFile();
    void controlsShowTheParameterFile_data();
    void controlsShowTheParameterFile();
    void openingAProblemWritesOnlyTheMirroredEntries_data();
    void openingAProblemWritesOnlyTheMirroredEntries();
    void anEntryTheFileLacksIsNeitherShownNorCreated();
    void anEmptyOperatorIsWrittenEmptyAndTheEngineRefusesIt();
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
    void exitClosesTheWindow();
    void parameterFileErrorBoxIsModalAndOnTop();
};
