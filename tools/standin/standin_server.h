#pragma once

#include "accounts.h"
#include "incoming_request.h"
#include "misbehaviour.h"
#include "service_data.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// The stand-in of the product's web service over plain HTTP: the service's endpoints under
// "/api/", its web pages and media, an IP lookup at "/json", and under "/_control/" what tests use
// to make endpoints misbehave, read the requests received, replace documents and read one-time
// codes.
class StandinServer {
public:
    explicit StandinServer(ServiceData data);

    // Binds `host`:`port` (0 picks a free port); the port bound, or -1. Connections queue from
    // here on, so the address may be announced before serve() runs.
    int bind(const std::string& host, int port);
    // Answers requests until stop(); false when serving failed.
    bool serve() { return m_http.listen_after_bind(); }
    // Ends serve() and cuts waits short. Safe from any thread.
    void stop();

private:
    // httplib answers on a pool of worker threads; this is where they meet.
    void handle(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader* content);
    void misbehave(const Misbehaviour& misbehaviour, const IncomingRequest& request,
                   httplib::Response& response, std::unique_lock<std::mutex>& lock);
    Reply route(const IncomingRequest& request);
    Reply routeApi(const IncomingRequest& request, const std::string& endpoint);
    Reply control(const IncomingRequest& request);
    // Waits up to `duration`; false when the server is stopping.
    bool pause(std::chrono::milliseconds duration, std::unique_lock<std::mutex>& lock);

    httplib::Server m_http;
    std::string m_boundAddress;

    std::mutex m_mutex; // guards everything below
    std::condition_variable m_wake;
    bool m_stopping = false;
    ServiceData m_data;
    Accounts m_accounts;
    Misbehaviours m_misbehaviours;
    std::vector<Json> m_requests;
};
