#include "VistrelKit/Foundation/ImageLimits.h"
#include "VistrelKit/Runtime/RuntimeShutdown.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    vistrel::configureImageLimits();
    QApplication::setApplicationName(QStringLiteral("Vistrel"));
    QApplication::setQuitOnLastWindowClosed(false);
    const int status = QApplication::exec();
    vistrel::shutDownRuntime();
    return status;
}
