#include "BlfWorkerTest.h"
#include "ParameterFileTest.h"
#include "ParquoAppTest.h"
#include "PolygonViewTest.h"

#include <QApplication>
#include <QTest>

// Runs every test class of the window layer; the exit status is non-zero when any failed.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    ParameterFileTest parameterFileTest;
    PolygonViewTest polygonViewTest;
    ParquoAppTest parquoAppTest;
    BlfWorkerTest blfWorkerTest;
    int status = 0;
    for (QObject* test : {static_cast<QObject*>(&parameterFileTest), static_cast<QObject*>(&polygonViewTest),
                          static_cast<QObject*>(&parquoAppTest), static_cast<QObject*>(&blfWorkerTest)}) {
        status |= QTest::qExec(test, argc, argv);
    }
    return status;
}
