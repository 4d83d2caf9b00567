#include "device_service.h"

#include <QCryptographicHash>

QString DeviceService::_codeFrom(const QString& id) {
    const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Md5);
    const QByteArray alphabet(codeAlphabet);
    QString code;
    for (int i = 0; i < 6; ++i)
        code += QLatin1Char(alphabet.at(quint8(digest.at(i)) % alphabet.size()));
    return code;
}

QCoro::Task<> DeviceService::report() { co_return; }

QCoro::Task<QString> DeviceService::ensureTjmCode() { co_return s_tjmCode; }

QCoro::Task<QString> DeviceService::_deviceId() { co_return QString(); }
