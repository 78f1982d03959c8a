#include "VistrelKit/Foundation/ImageLimits.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    vistrel::configureImageLimits();
    QApplication::setApplicationName(QStringLiteral("Vistrel"));
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}
