#include "api_services.h"

#include "helpers/pref.h"

APIs::APIs(QObject* parent) : Controller(parent), m_token(Pref::token()) {}
APIs::~APIs() = default;

void APIs::onInit() {}
QCoro::Task<> APIs::loadServers() { co_return; }
QCoro::Task<> APIs::refreshServersIfStale() { co_return; }
QCoro::Task<> APIs::loadData() { co_return; }
QCoro::Task<> APIs::loadPsiphonConfig() { co_return; }
QCoro::Task<> APIs::refreshAccount() { co_return; }
QCoro::Task<> APIs::storeDataUage() { co_return; }
QCoro::Task<> APIs::updateUserStatus(bool) { co_return; }
QCoro::Task<> APIs::getIPDetails(IPDetails*) { co_return; }
QString APIs::getDeviceId() { return QStringLiteral("null"); }
QString APIs::getDeviceName() { return QString(); }
VpnList APIs::_usable(const VpnList& list) const { return list; }
void APIs::_ensureSelectedServer() {}
QCoro::Task<> APIs::_loadServers() { co_return; }
QCoro::Task<> APIs::postReport(const QString&, const QList<std::pair<QString, QString>>&) { co_return; }
void APIs::setLoading(bool loading) { m_isLoading = loading; emit changed(); }
