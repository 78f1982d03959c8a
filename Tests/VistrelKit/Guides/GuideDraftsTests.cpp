#include "VistrelKit/Guides/GuideDrafts.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(GuideDrafts, OnlyTheDraftsOwnFileKeepsItsIdentity) {
    const QUuid id("{6f1c2a8e-0b7d-4f3e-9a51-2c4d5e6f7a8b}");
    const QString root = "/home/u/.local/share/Vistrel/Guides";
    const QString draft = root + "/6F1C2A8E-0B7D-4F3E-9A51-2C4D5E6F7A8B.captureguide";
    const struct {
        QString path;
        QString root;
        QUuid id;
        bool keeps;
    } cases[] = {
        {draft, root, id, true},
        // The same folder reached another way.
        {root + "/../Guides/./6F1C2A8E-0B7D-4F3E-9A51-2C4D5E6F7A8B.captureguide", root + "/", id,
         true},
        // An older copy beside the draft, another guide's name, lower case, elsewhere.
        {root + "/Copy of my guide.captureguide", root, id, false},
        {root + "/00000000-0000-4000-8000-000000000001.captureguide", root, id, false},
        {root + "/6f1c2a8e-0b7d-4f3e-9a51-2c4d5e6f7a8b.captureguide", root, id, false},
        {"/home/u/Desktop/6F1C2A8E-0B7D-4F3E-9A51-2C4D5E6F7A8B.captureguide", root, id, false},
        {root + "/Sub/6F1C2A8E-0B7D-4F3E-9A51-2C4D5E6F7A8B.captureguide", root, id, false},
        {draft, QString(), id, false},
        {draft, root, QUuid(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuideDrafts::keepsIdentity(c.path, c.root, c.id), c.keeps)
            << c.path.toStdString();
    EXPECT_EQ(GuideDrafts::fileName(id), "6F1C2A8E-0B7D-4F3E-9A51-2C4D5E6F7A8B.captureguide");
}
