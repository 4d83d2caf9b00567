#pragma once

#include "services/vpn/mac_vpn_backend.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

// What the OpenVPN backends of a test report: their stages and status snapshots, and the notices
// shown meanwhile. The test makes its backends here.
class BackendRecorder : public QObject {
    Q_OBJECT
public:
    QStringList stages;
    QList<VpnStatusData> statuses;
    QStringList notices;

    // Records every notice shown from now on.
    void listenToNotices();
    // A new backend that reports here; what was recorded so far is forgotten.
    std::unique_ptr<MacVpnBackend> newBackend();
};
