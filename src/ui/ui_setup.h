#pragma once

class QQmlEngine;

// What every host of the QML module (the program, the tests) does before loading it: the
// Controls style and the translator behind qsTr(key). The fonts come with AppFonts::load().
namespace UiSetup {
// Before the first engine exists.
void prepareApplication();
// For each engine: where the module lives in the resources.
void prepareEngine(QQmlEngine& engine);
} // namespace UiSetup
