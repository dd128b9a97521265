#include "app/ParameterFile.h"
#include "app/ParquoApp.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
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
