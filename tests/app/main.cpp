#include "BlfWorkerTest.h"
#include "NestingToolTest.h"
#include "ParameterFileTest.h"
#include "ParquoAppTest.h"
#include "PolygonViewTest.h"
#include "SettingsFormTest.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <vector>

// Runs the test classes of the window layer: all of them, or the one named by the first
// argument (CTest runs each class as a test of its own, so that a failure is named). Other
// arguments go to Qt Test. The exit status is non-zero when any test failed, and 2 for a
// class that does not exist.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // What the window remembers goes to a folder of the tests' own, never to the user's.
    const QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QApplication::setOrganizationName(QStringLiteral("Parquo2D tests"));
    QApplication::setApplicationName(QStringLiteral("app_tests"));
    ParameterFileTest parameterFileTest;
    PolygonViewTest polygonViewTest;
    ParquoAppTest parquoAppTest;
    BlfWorkerTest blfWorkerTest;
    NestingToolTest nestingToolTest;
    SettingsFormTest settingsFormTest;
    std::vector<QObject*> tests{&parameterFileTest, &polygonViewTest, &parquoAppTest, &blfWorkerTest,
                                &nestingToolTest, &settingsFormTest};

    std::vector<char*> arguments(argv, argv + argc);
    if (argc > 1 && argv[1][0] != '-') {
        const char* const chosen = argv[1];
        arguments.erase(arguments.begin() + 1);
        std::vector<QObject*> named;
        for (QObject* test : tests) {
            if (std::strcmp(test->metaObject()->className(), chosen) == 0)
                named.push_back(test);
        }
        if (named.empty()) {
            qCritical("no test class %s", chosen);
            return 2;
        }
        tests = named;
    }

    int status = 0;
    for (QObject* test : tests)
        status |= QTest::qExec(test, static_cast<int>(arguments.size()), arguments.data());
    return status;
}
