/*
 * Declares the QTest slots for ParameterFile. QTest calls each slot ending in _data first and
 * feeds its rows, one by one, to the slot with the same name without that ending.
 */
#pragma once

#include <QObject>

// Reading entries from the parameter file and writing it back.
class ParameterFileTest : public QObject {
    Q_OBJECT

private slots:
    void unreadableFileIsReportedWithPlace_data();
    void unreadableFileIsReportedWithPlace();
    void entriesAreFoundAsTheEngineFindsThem_data();
    void entriesAreFoundAsTheEngineFindsThem();
    void writingCarriesTheRestOverByteForByte();
    void writingNeverCreatesAnEntry();
    void addingAnEntryMakesItWhereItIsMissing();
    void removingAnEntryTakesOutOnlyIt();
    void choosingAnAlgorithmReplacesItsElement_data();
    void choosingAnAlgorithmReplacesItsElement();
};
