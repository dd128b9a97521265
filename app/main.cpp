/*
 * Starts the window: names the application, reads --help, --version and --lang, takes the language
 * from the option or else the remembered one, then builds and shows the window and runs Qt's event
 * loop. A language useLanguage refuses ends the program with code 2 before any window exists. A
 * ParameterFileError thrown while the window is built is shown with no parent window and ends it
 * with code 255.
 */
#include "app/Language.h"
#include "app/ParameterFile.h"
#include "app/ParquoApp.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>

#include <csignal>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    // A write beyond the file size limit then fails as a full disk does, which the window
    // reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Parquo2D"));
    QApplication::setApplicationName(QStringLiteral("parquo2d"));
    QApplication::setApplicationVersion(QStringLiteral(PARQUO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lays rectangular pieces on a strip and searches for the order "
                                                    "of pieces that wastes least strip."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption language(QStringLiteral("lang"),
                                      QStringLiteral("The language of the window: hr (Croatian) or en (English); "
                                                     "remembered for the next start."),
                                      QStringLiteral("language"));
    parser.addOption(language);
    // QCommandLineParser::process prints the help or version text and exits when those options are
    // given, and exits with an error on an unknown option, so the lines after it run only for a
    // valid command line.
    parser.process(application);
    const QString chosen = parser.isSet(language) ? parser.value(language) : parquo::rememberedLanguage();
    if (!parquo::useLanguage(chosen)) {
        // The message lists every accepted language, joined by commas, after the value that was
        // refused.
        std::fprintf(stderr, "parquo2d: --lang must be one of %s, found %s\n",
                     qPrintable(parquo::windowLanguages().join(QStringLiteral(", "))), qPrintable(chosen));
        return 2;
    }

    std::unique_ptr<parquo::ParquoApp> window;
    try {
        window = std::make_unique<parquo::ParquoApp>();
    } catch (const parquo::ParameterFileError& error) {
        // No window exists yet, so the error is shown without a parent.
        parquo::ParquoApp::showParameterFileError(error, nullptr);
        return 255;
    }
    window->show();
    // The event loop's exit code becomes the program's.
    return application.exec();
}
