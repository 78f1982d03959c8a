#pragma once

// A canvas over a fresh shot and the inspectors built over it, with helpers that act on a row's
// control the way the user does.

#include "App/Editor/Canvas/CanvasFixture.h"
#include "App/Editor/Inspector/MarkupInspector.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

namespace vistrel::testing {

class InspectorTest : public CanvasTest {
protected:
    void TearDown() override {
        inspectors.clear();
        CanvasTest::TearDown();
    }

    MarkupInspector& inspector(MarkupInspector::Scope scope, bool quick = true,
                               std::optional<QString> presetRoot = std::nullopt) {
        MarkupInspector::Host host;
        host.presetRoot = std::move(presetRoot);
        host.onBackgroundImage = [this] { ++backgroundRequests; };
        host.canApplyChanges = [this] { return canApply; };
        host.loadPreset = loadPreset;
        return *inspectors.emplace_back(
            std::make_unique<MarkupInspector>(scope, quick, *canvas, std::move(host)));
    }
    MarkupInspector& toolInspector(bool quick = true) {
        return inspector(MarkupInspector::Scope::tool, quick);
    }
    MarkupInspector& decorationInspector(std::optional<QString> presetRoot = std::nullopt) {
        return inspector(MarkupInspector::Scope::decoration, true, std::move(presetRoot));
    }

    // The field of a number, text or colour row.
    static QLineEdit* field(const MarkupInspector& inspector, const QString& label) {
        QWidget* control = inspector.rowControl(label);
        if (auto* line = qobject_cast<QLineEdit*>(control))
            return line;
        return control ? control->findChild<QLineEdit*>() : nullptr;
    }
    static void type(MarkupInspector& inspector, const QString& label, const QString& text) {
        QLineEdit* line = field(inspector, label);
        ASSERT_NE(line, nullptr) << label.toStdString();
        line->setText(text);
        inspector.act(line);
    }
    static void choose(MarkupInspector& inspector, const QString& label, int index) {
        auto* popUp = qobject_cast<KeyboardPopUpButton*>(inspector.rowControl(label));
        ASSERT_NE(popUp, nullptr) << label.toStdString();
        popUp->setCurrentIndex(index);
        inspector.act(popUp);
    }
    static void toggle(MarkupInspector& inspector, const QString& label) {
        auto* box = qobject_cast<QCheckBox*>(inspector.rowControl(label));
        ASSERT_NE(box, nullptr) << label.toStdString();
        box->setChecked(!box->isChecked());
        inspector.act(box);
    }

    std::vector<std::unique_ptr<MarkupInspector>> inspectors;
    int backgroundRequests = 0;
    bool canApply = true;
    // How the inspectors made from now on read an output preset; their folder's store when
    // not set.
    std::function<Task<Result<OutputStylePreset, OutputStylePresets::Failure>>(QUuid)> loadPreset;
};

} // namespace vistrel::testing
