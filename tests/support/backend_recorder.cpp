/*
 * Collects what MacVpnBackend instances report. newBackend hands each one callbacks that capture
 * this, so the recorder must outlive them; listenToNotices appends each notice message.
 */
#include "backend_recorder.h"

#include "helpers/my_dialogs.h"

void BackendRecorder::listenToNotices() {
    connect(MyDialogs::instance(), &MyDialogs::notice, this,
            [this](const QString&, const QString& message) { notices << message; });
}

std::unique_ptr<MacVpnBackend> BackendRecorder::newBackend() {
    stages.clear();
    statuses.clear();
    notices.clear();
    return std::make_unique<MacVpnBackend>([this](const QString& stage) { stages << stage; },
                                           [this](const VpnStatusData& status) { statuses << status; });
}
