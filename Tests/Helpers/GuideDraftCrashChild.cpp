// Writes drafts of one guide without end, as the guide file queue does, printing the number of
// each draft once its write returned, so that a test can kill it with SIGKILL mid-write.
//
//     GuideDraftCrashChild <draft package> <guide id> <first draft number>

#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Guides/GuidePublishing.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>

using namespace vistrel;

namespace {

RenderSnapshot stepImage(int seed) {
    QImage image(320, 200, QImage::Format_ARGB32);
    image.fill(QColor(seed * 37 % 256, 80, 160));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return RenderSnapshot(ImageAsset::fromArchivedPngData(png, 32).value(),
                          ShotDocument::make(QUuid::createUuid(), "Step", {320, 200}),
                          DocumentAssets());
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4)
        return 64;
    QCoreApplication application(argc, argv);
    const QUrl draft = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));
    const QUuid id(QString::fromLocal8Bit(argv[2]));
    for (long number = std::atol(argv[3]);; ++number) {
        GuideResources resources;
        std::vector<GuideStep> steps;
        for (int index = 0; index < 3; ++index) {
            const QUuid resource = QUuid::createUuid();
            resources.insert(resource, stepImage(int(number) + index));
            steps.push_back({QUuid::createUuid(), resource, QStringLiteral("Step"), {}});
        }
        const auto guide =
            GuideSnapshot::make(GuideDocument::make(id, QStringLiteral("Draft %1").arg(number),
                                                    GuideDocument::Theme::light, steps),
                                resources);
        const auto written = GuidePackage::write(guide.value(), draft);
        if (!written)
            return 1;
        if (*written)
            GuidePublishing::removeBackup(**written);
        std::printf("%ld\n", number);
        std::fflush(stdout);
    }
}
