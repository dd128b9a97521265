#pragma once

#include <QObject>

// The run settings controls and the parameter file, without a window around them.
class SettingsFormTest : public QObject {
    Q_OBJECT

private slots:
    void readingAndWritingBackChangesNoByte_data();
    void readingAndWritingBackChangesNoByte();
    void writesWhatTheControlsHold_data();
    void writesWhatTheControlsHold();
    void anAlgorithmChosenAgainKeepsItsSettings();
    void aValueTheEngineWouldRefuseIsNamedAndNothingWritten_data();
    void aValueTheEngineWouldRefuseIsNamedAndNothingWritten();
    void theRunsAreAWholeNumberUpToTheMostAndRemembered_data();
    void theRunsAreAWholeNumberUpToTheMostAndRemembered();
};
