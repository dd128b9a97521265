#include "app/ParameterFile.h"
#include "app/ParquoApp.h"

#include <QApplication>

#include <csignal>
#include <memory>

int main(int argc, char* argv[])
{
    // A write beyond the file size limit then fails as a full disk does, which the window
    // reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    std::unique_ptr<parquo::ParquoApp> window;
    try {
        window = std::make_unique<parquo::ParquoApp>();
    } catch (const parquo::ParameterFileError& error) {
        parquo::ParquoApp::showParameterFileError(error, nullptr);
        return 255;
    }
    window->move(400, 25);
    window->show();
    return application.exec();
}
