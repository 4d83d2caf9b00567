#include "update_service.h"

#include <QStringList>

namespace {
qint64 readInt(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}
} // namespace

QList<qint64> UpdateService::_numbers(const QString& text) {
    QList<qint64> numbers;
    for (const QString& piece : text.split(QLatin1Char('.')))
        numbers << readInt(piece);
    return numbers;
}

int UpdateService::_compare(const QList<qint64>& a, const QList<qint64>& b) {
    for (int i = 0; i < 4; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool UpdateService::isNewer(const QString& remote, const QString& local, const QString& localBuild) {
    const QStringList pieces = remote.split(QLatin1Char('+'));
    const int order = _compare(_numbers(pieces.first()), _numbers(local));
    if (order != 0)
        return order > 0;
    if (pieces.size() < 2)
        return false;
    return readInt(pieces.at(1)) > readInt(localBuild);
}

QCoro::Task<> UpdateService::checkAndPrompt(UpdatePrompt prompt) { co_return; }

QCoro::Task<std::optional<AppUpdate>> UpdateService::_fetch() { co_return std::nullopt; }
