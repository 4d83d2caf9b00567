#pragma once

#include "helpers/config.h"
#include "helpers/pref.h"
#include "standin_fixture.h"

#include <QTemporaryDir>

#include <cstdio>

// What a screen benchmark runs against: a preference store of its own in a temporary directory,
// and the stand-in as the web service.
class BenchService {
public:
    // Says on stderr why, when the store does not open or the stand-in does not start.
    bool start() {
        Config::set(Setting::DataDirectory, m_store.path());
        if (!Pref::initializeStore(m_store.path())) {
            std::fprintf(stderr, "cannot open the preference store in %s\n", qPrintable(m_store.path()));
            return false;
        }
        if (!m_standIn.start()) {
            std::fprintf(stderr, "stand-in: %s\n", qPrintable(m_standIn.errorString()));
            return false;
        }
        m_standIn.useAsService();
        return true;
    }

    StandIn& standIn() { return m_standIn; }

private:
    QTemporaryDir m_store;
    StandIn m_standIn;
};
