/*
 * Reports this device to the service once per process and derives a six-character code from a
 * stable device id. The id is the machine id or, failing that, an install id generated once and
 * kept in the device box. report and ensureTjmCode both get the id through _deviceId, and the
 * static members s_reported and s_tjmCode keep their state for the process.
 */
#include "device_service.h"

#include "helpers/device_info.h"
#include "helpers/pref.h"
#include "services/http_client.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <chrono>

using namespace std::chrono_literals;

QString DeviceService::_codeFrom(const QString& id) {
    const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Md5);
    const QByteArray alphabet(codeAlphabet);
    QString code;
    for (int i = 0; i < 6; ++i)
        code += QLatin1Char(alphabet.at(quint8(digest.at(i)) % alphabet.size()));
    return code;
}

QString DeviceService::_deviceId() {
    const QString machineId = DeviceInfo::current().machineId;
    if (!machineId.isEmpty())
        return machineId;
    KeyValueBox* box = Pref::deviceBox();
    // Without the box, the id is empty and no code can be made yet.
    if (!box)
        return QString();
    const auto stored = box->value(QStringLiteral("installId"));
    // Only a non-empty text value is reused; any other stored value is overwritten by a new id.
    if (stored && stored->typeId() == QMetaType::QString && !stored->toString().isEmpty())
        return stored->toString();
    QByteArray bytes(16, Qt::Uninitialized);
    // Four random 32-bit words fill the 16 bytes, which become 32 hex characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    const QString installId = QString::fromLatin1(bytes.toHex());
    box->putText(QStringLiteral("installId"), installId);
    return installId;
}

QCoro::Task<> DeviceService::report() {
    if (s_reported)
        co_return;
    // The flag is set before sending, so a report that fails is not retried while the process
    // runs.
    s_reported = true;
    const DeviceInfo info = DeviceInfo::current();
    const QString deviceId = _deviceId();
    HttpRequest request;
    request.method = "POST";
    request.url = HttpClient::apiUrl(QStringLiteral("device/report"));
    request.headers = AcceptJsonHeader;
    request.timeLimit = 10s;
    request.body = HttpRequest::Body::UrlEncoded;
    request.fields.append({QStringLiteral("device_id"), deviceId});
    request.fields.append({QStringLiteral("device_name"), info.name});
    request.fields.append({QStringLiteral("os_version"), info.osVersion});
    request.fields.append({QStringLiteral("platform"), info.platform});
    request.fields.append({QStringLiteral("language"), Pref::lan()});
    if (Pref::isLoggedIn())
        request.fields.append({QStringLiteral("user_id"), Pref::userModel().id});
    // The reply, and every failure, is ignored.
    co_await HttpClient::send(request);
}

QCoro::Task<QString> DeviceService::ensureTjmCode() {
    // An empty id leaves the code empty, so the next call tries again.
    if (s_tjmCode.isEmpty()) {
        const QString id = _deviceId();
        if (!id.isEmpty())
            s_tjmCode = _codeFrom(id);
    }
    // A copy: QCoro moves from a returned lvalue, which would empty the process-wide code.
    co_return QString(s_tjmCode);
}
