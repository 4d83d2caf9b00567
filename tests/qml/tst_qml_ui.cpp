/*
 * Runs the QML test files through Qt Quick Test. Setup prepares the store, application and fonts
 * once, then gives each QML engine the program's setup and the TestSupport singleton.
 */
#include "app_fonts.h"
#include "test_support.h"
#include "ui_setup.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        // Without the store no QML test can run, so the whole run stops here.
        if (!m_support.prepare())
            qFatal("Cannot open the test store");
        UiSetup::prepareApplication();
        AppFonts::load();
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        UiSetup::prepareEngine(*engine);
        qmlRegisterSingletonInstance("CorvaTest", 1, 0, "TestSupport", &m_support);
    }

private:
    TestSupport m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_ui, Setup)

#include "tst_qml_ui.moc"
