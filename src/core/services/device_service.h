#pragma once

#include <QCoroTask>
#include <QString>

// The device as the service sees it: its identifier, the once-per-run device report and the short
// display code that notices can show.
class DeviceService {
public:
    // Reports the device to the service once per run; every failure is ignored.
    static QCoro::Task<> report();
    // The display code, deriving it on first use; "" when it cannot be derived.
    static QCoro::Task<QString> ensureTjmCode();
    // The system's machine identifier, else the install identifier kept in the box "device".
    static QString _deviceId();

    // The display code, "" until derived by ensureTjmCode.
    static const QString& tjmCode() { return s_tjmCode; }
    static void setTjmCode(const QString& code) { s_tjmCode = code; }
    // Forgets this run's report and code (tests).
    static void resetForTests() {
        s_reported = false;
        s_tjmCode.clear();
    }

    // Six characters of the unambiguous alphabet, taken from the MD5 digest of `id`.
    static QString _codeFrom(const QString& id);
    static constexpr const char* codeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

private:
    static inline QString s_tjmCode;
    static inline bool s_reported = false;
};
