#pragma once

#include "helpers/config.h"
#include "helpers/pref.h"
#include "standin_fixture.h"
#include "ui_setup.h"

#include <QDebug>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSize>
#include <QTemporaryDir>

#include <memory>

// What a screen test runs against: a preference store of its own, the stand-in as the web
// service, the program's QML engine and a window (shown by showInWindow or the test).
class ScreenTestSession : public QObject {
protected:
    // From initTestCase: QVERIFY(startSession(size)); says on the console why it failed.
    bool startSession(QSize windowSize) {
        Config::set(Setting::DataDirectory, m_store.path());
        if (!Pref::initializeStore(m_store.path())) {
            qWarning() << "cannot open the preference store in" << m_store.path();
            return false;
        }
        if (!m_service.start()) {
            qWarning() << "stand-in:" << m_service.errorString();
            return false;
        }
        m_service.useAsService();
        UiSetup::prepareApplication();
        m_engine = std::make_unique<QQmlEngine>();
        UiSetup::prepareEngine(*m_engine);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(windowSize);
        return true;
    }

    QTemporaryDir m_store;
    StandIn m_service;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};
