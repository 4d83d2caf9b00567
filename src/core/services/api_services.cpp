/*
 * Fetches the server catalogue, settings, account, Psiphon configuration and public-address
 * details from the web service, keeping results in Pref or in this instance. Each coroutine holds
 * a QPointer to itself and returns without touching members if the object was destroyed while its
 * request was pending. Most loads raise isLoading around the request and emit changed when stored
 * data changes. After a catalogue load, _ensureSelectedServer keeps the selection on a loaded,
 * usable server, through the connection controller when one is set and through Pref otherwise.
 */
#include "api_services.h"

#include "helpers/config.h"
#include "helpers/country.h"
#include "helpers/detached_task.h"
#include "helpers/device_info.h"
#include "helpers/log_redaction.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "helpers/signal_wait.h"
#include "models/psiphon_config.h"
#include "services/http_client.h"
#include "services/server_catalogue_decoder.h"
#include "services/usage_reports.h"
#include "services/vpn/vpn_backend.h"

#include <QCoroTimer>
#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// These are the only server types the catalogue decoder keeps; entries of any other type are
// dropped.
const QString kTcp = QStringLiteral("Open VPN (TCP)");
const QString kUdp = QStringLiteral("Open VPN (UDP)");

// Decoding a large catalogue yields to the event loop this often, so the window stays responsive.
constexpr qint64 kDecodeSliceNs = 8'000'000;

// The common outcomes of a request answered with a JSON object: no reply or an unreadable one is
// logged after `errorPrefix`, another status with the status line; a readable object goes to
// `onObject`.
template <typename OnObject>
void readObjectReply(const HttpResponse& response, const QString& errorPrefix, OnObject onObject) {
    if (!response.gotReply()) {
        qInfo().noquote() << errorPrefix + response.error;
        return;
    }
    if (response.status != 200) {
        response.logFailedStatus();
        return;
    }
    // Parsing, the object check and any exception thrown inside onObject all end up in the same
    // log line after errorPrefix.
    try {
        const Json reply = json::parse(response.body);
        onObject(json::requireObject(reply, "reply"));
    } catch (const std::exception& e) {
        qInfo().noquote() << errorPrefix + QString::fromUtf8(e.what());
    }
}

} // namespace

HttpRequest APIs::authorizedGet(const QString& path) const {
    HttpRequest request;
    request.url = HttpClient::apiUrl(path);
    request.headers = JsonHeader | BearerHeader;
    request.token = m_token;
    return request;
}

// The token is read from the store only when it is open; otherwise it stays empty for this
// instance's lifetime.
APIs::APIs(QObject* parent) : Controller(parent), m_token(Pref::isOpen() ? Pref::token() : QString()) {}

APIs::~APIs() = default;

void APIs::onInit() {
    runDetached(loadData(), QStringLiteral("Loading the service settings"));
    runDetached(loadServers(), QStringLiteral("Loading the server catalogue"));
    runDetached(refreshAccount(), QStringLiteral("Refreshing the account"));
    runDetached(loadPsiphonConfig(), QStringLiteral("Loading the Psiphon configuration"));
}

// Emits changed on every call, even when the value is the same.
void APIs::setLoading(bool loading) {
    m_isLoading = loading;
    emit changed();
}

QCoro::Task<> APIs::loadServers() {
    QPointer<APIs> self(this);
    if (m_serversInFlight) {
        // Ends also when this holder goes before the load does.
        co_await waitForSignal(this, &APIs::serversLoadFinished);
        co_return;
    }
    m_serversInFlight = true;
    co_await _loadServers();
    // If the object was destroyed, the flag and the signal are skipped, since both belong to it.
    if (!self)
        co_return;
    // The flag is cleared before the signal, so a slot that calls loadServers again starts a fresh
    // load instead of waiting for a signal that has already passed.
    m_serversInFlight = false;
    emit serversLoadFinished();
}

QCoro::Task<> APIs::refreshServersIfStale() {
    // The time is set only by a successful load, so a catalogue that was never loaded, or whose
    // last load failed, is always requested again. 60'000 ms is the 60 s of the rule.
    if (m_serversLoadedAt && m_serversLoadedAt->msecsTo(QDateTime::currentDateTime()) < 60'000)
        co_return;
    co_await loadServers();
}

QCoro::Task<> APIs::_loadServers() {
    QPointer<APIs> self(this);
    setLoading(true);
    HttpRequest request = authorizedGet(QStringLiteral("server/all"));
    request.timeLimit = 15s;
    const HttpResponse response = co_await HttpClient::send(request);
    if (!self)
        co_return;

    if (!response.gotReply()) {
        qInfo().noquote() << "Error loading servers: " + response.error;
    } else if (response.status != 200) {
        response.logFailedStatus();
    } else {
        try {
            // Element by element, pausing now and then: a catalogue of thousands of servers must not
            // freeze the window.
            VpnList servers;
            QElapsedTimer slice;
            slice.start();
            ServerCatalogueDecoder decoder(response.body,
                                           [](const QString& type) { return type == kTcp || type == kUdp; });
            std::optional<Vpn> server;
            // next returns false at the end of the body; for an entry it does not keep, it leaves
            // server empty, and that entry is skipped.
            while (decoder.next(server)) {
                if (server)
                    servers.append(std::move(*server));
                // After 8 ms of decoding, sleepFor(0ms) lets queued events run. The object may be
                // gone when control comes back.
                if (slice.nsecsElapsed() > kDecodeSliceNs) {
                    co_await QCoro::sleepFor(0ms);
                    if (!self)
                        co_return;
                    slice.restart();
                }
            }
            // The list is replaced only after the whole body decodes. A throw part-way keeps the
            // previous catalogue and its load time.
            m_servers = std::move(servers);
            m_serversLoadedAt = QDateTime::currentDateTime();
            _ensureSelectedServer();
        } catch (const std::exception& e) {
            qInfo().noquote() << "Error loading servers: " + QString::fromUtf8(e.what());
        }
    }
    // Reached on every path except destruction, so isLoading drops back even after a failure.
    setLoading(false);
}

// With hideChina off, the list comes back unchanged; otherwise every server isChinaNode flags is
// dropped.
VpnList APIs::_usable(const VpnList& list) const {
    if (!Pref::settingsModel().hideChina)
        return list;
    VpnList usable;
    for (const Vpn& server : list) {
        if (!isChinaNode(server))
            usable.append(server);
    }
    return usable;
}

// Nothing is chosen while a connection is in any stage but disconnected, so the server is never
// swapped under a live or pending connection.
void APIs::_ensureSelectedServer() {
    if (m_servers.isEmpty())
        return;
    if (m_connection && m_connection->vpnState() != VpnStage::disconnected)
        return;
    const Vpn saved = m_connection ? m_connection->selectedVpn() : Pref::vpn();
    const VpnList usable = _usable(m_servers);
    if (usable.isEmpty())
        return;

    const Vpn* match = nullptr;
    auto firstWhere = [&usable](auto predicate) -> const Vpn* {
        for (const Vpn& server : usable) {
            if (predicate(server))
                return &server;
        }
        return nullptr;
    };
    if (!saved.id.isEmpty()) {
        match = firstWhere([&](const Vpn& s) { return s.id == saved.id && s.serverIp == saved.serverIp; });
        if (!match && !saved.serverIp.isEmpty() && saved.serverIp != QLatin1String("null")) {
            match = firstWhere([&](const Vpn& s) {
                return s.serverIp == saved.serverIp && s.countryCode == saved.countryCode;
            });
        }
        if (!match)
            match = firstWhere(
                [&](const Vpn& s) { return s.countryCode.toUpper() == saved.countryCode.toUpper(); });
    }
    VpnList pool;
    // The fallback pool leaves out China nodes even when hideChina is off. It takes them back only
    // when nothing else is left.
    if (!match) {
        for (const Vpn& server : usable) {
            if (!isChinaNode(server))
                pool.append(server);
        }
        if (pool.isEmpty())
            pool = usable;
        // The count is made per upper-cased country code, in first-seen order. Example: DE, de, US
        // gives [(DE, 2), (US, 1)].
        RegionCounts counts;
        for (const Vpn& server : pool) {
            const QString code = server.countryCode.toUpper();
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto& entry) { return entry.first == code; });
            if (it == counts.end())
                counts.append({code, 1});
            else
                ++it->second;
        }
        const QString region = nearestRegion(counts).value_or(QString());
        // The pool cannot be empty here because usable was not. The pointer stays valid until the
        // copy into chosen below, since pool lives to the end of the function.
        match = &pool.first();
        for (const Vpn& server : pool) {
            if (server.countryCode.toUpper() == region) {
                match = &server;
                break;
            }
        }
    }

    // Only the connection fields are compared. A server that differs just in ping or status, for
    // instance, is not stored again.
    if (match->id == saved.id && match->serverIp == saved.serverIp &&
        match->serverAddress == saved.serverAddress && match->username == saved.username &&
        match->password == saved.password)
        return;
    const Vpn chosen = *match;
    // The connection controller owns the selection and stores it; without one it goes to the store.
    if (m_connection)
        m_connection->setSelectedVpn(chosen);
    else
        Pref::setVpn(chosen);
}

QCoro::Task<> APIs::loadData() {
    QPointer<APIs> self(this);
    setLoading(true);
    const HttpResponse response = co_await HttpClient::send(authorizedGet(QStringLiteral("setting-data")));
    if (!self)
        co_return;
    readObjectReply(response, QStringLiteral("Error fetching default server: "), [this](const Json& reply) {
        // An empty object leaves the stored settings untouched and shows an error notice.
        if (reply.empty()) {
            MyDialogs::error(QStringLiteral("No data found in response."));
            qInfo().noquote() << "No data found in response.";
            return;
        }
        Pref::setSettingsModel(SettingsModel::fromJson(reply));
        // The first successful settings load marks the intro as done and announces it.
        if (!Pref::isIntro()) {
            Pref::setIsIntro(true);
            emit changed();
        }
    });
    setLoading(false);
}

QCoro::Task<> APIs::loadPsiphonConfig() {
    QPointer<APIs> self(this);
    // Unlike the other loads, this request carries no Bearer token and does not set isLoading.
    HttpRequest request;
    request.url = HttpClient::apiUrl(QStringLiteral("psiphon-config"));
    request.headers = JsonHeader;
    request.timeLimit = 15s;
    const HttpResponse response = co_await HttpClient::send(request);
    if (!self)
        co_return;
    if (!response.gotReply()) {
        qInfo().noquote() << "Error loading psiphon config: " + response.error;
        co_return;
    }
    // Any status other than 200 is dropped without a log line.
    if (response.status != 200)
        co_return;
    try {
        const Json reply = json::parse(response.body);
        json::requireObject(reply, "psiphon config");
        // The raw body is stored once it is known to be an object. The result of
        // PsiphonConfig::fromJson is not kept, and an exception from it skips changed and is
        // logged.
        Pref::setPsiphonConfigJson(QString::fromUtf8(response.body));
        PsiphonConfig::fromJson(reply);
        emit changed();
    } catch (const std::exception& e) {
        qInfo().noquote() << "Error loading psiphon config: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> APIs::refreshAccount() {
    if (!Pref::isLoggedIn())
        co_return;
    QPointer<APIs> self(this);
    // The request path is built from the id of the stored user.
    const QString userId = Pref::userModel().id;
    qInfo().noquote() << "user id: " + userId;
    setLoading(true);
    const HttpResponse response = co_await HttpClient::send(authorizedGet(QStringLiteral("users/") + userId));
    if (!self)
        co_return;
    readObjectReply(response, QStringLiteral("Error fetching default server: "), [this](const Json& reply) {
        qInfo().noquote() << redactedForLog(reply);
        const Json* status = json::find(reply, "status");
        // The account is stored only when "status" is the number 0. Any other value, or none,
        // leaves the stored user and totals as they were.
        if (!status || !status->is_number() || status->get<double>() != 0)
            return;
        Pref::setUserModel(UserModel::fromJson(reply));
        // A reply without data_use or time_duration keeps the current total through the fallback.
        Pref::setTotalDataUsage(json::integer(reply, "data_use", Pref::totalDataUsage()));
        Pref::setTotalConnectionTime(json::integer(reply, "time_duration", Pref::totalConnectionTime()));
        emit changed();
    });
    setLoading(false);
}

QCoro::Task<> APIs::whileLoading(QCoro::Task<> task) {
    QPointer<APIs> self(this);
    setLoading(true);
    co_await std::move(task);
    // isLoading is cleared only if the object still exists.
    if (self)
        setLoading(false);
}

QCoro::Task<> APIs::storeDataUage() {
    if (Pref::isLoggedIn())
        co_await whileLoading(UsageReports::storeDataUsage());
}

QCoro::Task<> APIs::updateUserStatus(bool active) {
    if (Pref::isLoggedIn())
        co_await whileLoading(UsageReports::updateUserStatus(active));
}

QCoro::Task<std::optional<IPDetails>> APIs::getIPDetails() {
    QPointer<APIs> self(this);
    HttpRequest request;
    request.url = QUrl(Config::ipLookupUrl());
    // A lookup that never answers would spin for ever: it fails like any other after this.
    request.timeLimit = kIpLookupTimeLimit;
    const HttpResponse response = co_await HttpClient::send(request);
    if (!self)
        co_return std::nullopt;
    try {
        // The missing reply is turned into an exception so that it shares the notice and log path
        // of an unreadable one.
        if (!response.gotReply())
            throw JsonReadError(response.error.toStdString());
        const Json reply = json::parse(response.body);
        qInfo().noquote() << json::qstr(reply.dump());
        co_return IPDetails::fromJson(reply);
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        MyDialogs::error(error);
        qInfo().noquote() << "\ngetIPDetailsE: " + error;
    }
    co_return std::nullopt;
}

QString APIs::getDeviceId() {
    const QString id = DeviceInfo::current().machineId;
    // An empty machine id is sent as the text "null".
    return id.isEmpty() ? QStringLiteral("null") : id;
}

QString APIs::getDeviceName() {
    return DeviceInfo::current().name;
}
