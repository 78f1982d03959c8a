#include "VistrelKit/Foundation/ImageLimits.h"
#include "VistrelKit/Runtime/RuntimeShutdown.h"

#include <QApplication>
#include <gtest/gtest.h>

// Tests run inside a Qt application so that the event loop, fonts and images are available.
// The platform is offscreen unless a suite that needs a real X display asks for xcb.
int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests make no sound; those of the cues themselves turn it back on over a fake backend.
    qputenv("VISTREL_DISABLE_SOUND", "1");
    QApplication application(argc, argv);
    vistrel::configureImageLimits();
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Every thread of ours ends before the leak checker stops the world at exit.
    vistrel::shutDownRuntime();
    return status;
}
