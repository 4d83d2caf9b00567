#pragma once

class QQmlEngine;

// What every host of the QML module (the program, the tests) does before loading it: the
// Controls style and the translator behind qsTr(key). The fonts come with AppFonts::load().
namespace UiSetup {
// Before the first engine exists.
void prepareApplication();
// Before the application object exists: what the customer-service screen's web view needs to
// start later (a shared OpenGL context; as root, Chromium without its sandbox, which refuses to
// run as root otherwise). Loads nothing of the web engine itself.
void prepareWebViews();
// For each engine: where the module lives in the resources.
void prepareEngine(QQmlEngine& engine);
} // namespace UiSetup
