#include "standin_server.h"

#include "connection_drop.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

const std::string kControlPrefix = "/_control/";
constexpr std::chrono::minutes kEndlessLimit{10};
constexpr std::chrono::milliseconds kEndlessInterval{100};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Multipart parts and URL-encoded pairs become form fields in the order sent.
void readContent(const httplib::Request& request, const httplib::ContentReader& content,
                 IncomingRequest& in) {
    if (request.is_multipart_form_data()) {
        content(
            [&in](const httplib::MultipartFormData& part) {
                in.form.emplace_back(part.name, std::string());
                return true;
            },
            [&in](const char* data, std::size_t length) {
                in.form.back().second.append(data, length);
                return true;
            });
        return;
    }
    content([&in](const char* data, std::size_t length) {
        in.body.append(data, length);
        return true;
    });
    if (in.hasContentType("application/x-www-form-urlencoded"))
        in.form = IncomingRequest::decodeUrlEncoded(in.body);
}

void logProblem(const IncomingRequest& request, int status, const std::string& problem) {
    std::fprintf(stderr, "corva-standin: %s %s answered %d: %s\n", request.method.c_str(),
                 request.path.c_str(), status, problem.c_str());
}

// The codings of an Accept-Encoding value without "br".
std::string withoutBrotli(const std::string& accepted) {
    std::string kept;
    std::size_t start = 0;
    while (start < accepted.size()) {
        const std::size_t end = std::min(accepted.find(',', start), accepted.size());
        std::string coding = accepted.substr(start, end - start);
        coding.erase(0, coding.find_first_not_of(' '));
        if (coding.substr(0, coding.find(';')) != "br" && !coding.empty())
            kept += (kept.empty() ? "" : ", ") + coding;
        start = end + 1;
    }
    return kept;
}

Reply methodNotAllowed(const std::string& method) {
    return Reply::json(405, Json{{"message", "The " + method + " method is not supported for this route."}});
}

} // namespace

StandinServer::StandinServer(ServiceData data) : m_data(std::move(data)), m_accounts(m_data.seedAccounts()) {
    m_http.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, nullptr);
    });
    const auto withContent = [this](const httplib::Request& request, httplib::Response& response,
                                    const httplib::ContentReader& content) {
        handle(request, response, &content);
    };
    m_http.Post(".*", withContent);
    m_http.Put(".*", withContent);
    m_http.Patch(".*", withContent);
    m_http.Delete(".*", withContent);
    m_http.set_exception_handler(
        [](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            std::fprintf(stderr, "corva-standin: %s %s failed: %s\n", request.method.c_str(),
                         request.path.c_str(), what.c_str());
            response.status = 500;
            response.set_content(R"({"message":"Server Error"})", "application/json");
        });
    // httplib compresses with brotli at its highest quality whenever a client accepts it, which
    // takes seconds for a large body; like many web servers, the stand-in offers gzip only. The
    // request is httplib's own, not const, until the handlers see it.
    m_http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        auto& headers = const_cast<httplib::Request&>(request).headers;
        const auto [first, last] = headers.equal_range("Accept-Encoding");
        for (auto it = first; it != last; ++it)
            it->second = withoutBrotli(it->second);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // An idle keep-alive connection holds a worker until this runs out, and stop() waits for it.
    m_http.set_keep_alive_timeout(1);
    m_http.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // The path only: queries and bodies may carry passwords and tokens.
        std::fprintf(stderr, "%s %s %d\n", request.method.c_str(), request.path.c_str(), response.status);
    });
}

int StandinServer::bind(const std::string& host, int port) {
    if (port == 0)
        port = m_http.bind_to_any_port(host);
    else if (!m_http.bind_to_port(host, port))
        port = -1;
    if (port > 0)
        m_boundAddress = host + ":" + std::to_string(port);
    return port;
}

void StandinServer::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_http.stop();
}

bool StandinServer::pause(std::chrono::milliseconds duration, std::unique_lock<std::mutex>& lock) {
    return !m_wake.wait_for(lock, duration, [this] { return m_stopping; });
}

void StandinServer::handle(const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader* content) {
    IncomingRequest in = IncomingRequest::from(request, m_boundAddress);
    if (content)
        readContent(request, *content, in);
    else
        in.body = request.body;

    std::unique_lock lock(m_mutex);
    std::optional<Misbehaviour> misbehaviour;
    const bool isControl = startsWith(in.path, kControlPrefix);
    if (!isControl) {
        m_requests.push_back(in.toJson());
        misbehaviour = m_misbehaviours.take(in.endpoint());
    }
    if (misbehaviour) {
        misbehave(*misbehaviour, in, response, lock);
        return;
    }
    Reply reply;
    try {
        reply = isControl ? control(in) : route(in);
    } catch (const MalformedRequest& error) {
        reply = Reply::json(400, Json{{"message", error.what()}});
    }
    if (reply.status == 400 || reply.status == 405) {
        const Json parsed = Json::parse(reply.body, nullptr, false);
        logProblem(in, reply.status, parsed.is_object() ? parsed.value("message", "") : reply.body);
    }
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType.c_str());
}

void StandinServer::misbehave(const Misbehaviour& misbehaviour, const IncomingRequest& request,
                              httplib::Response& response, std::unique_lock<std::mutex>& lock) {
    if (misbehaviour.delay.count() > 0 && !pause(misbehaviour.delay, lock))
        return;
    if (misbehaviour.close) {
        if (!dropConnection(request.localPort, request.remotePort))
            logProblem(request, 0, "could not find the connection to close");
        return;
    }
    Reply reply;
    try {
        reply = misbehaviour.applyTo(route(request));
    } catch (const MalformedRequest& error) {
        reply = misbehaviour.applyTo(Reply::json(400, Json{{"message", error.what()}}));
    }
    response.status = reply.status;
    if (!misbehaviour.endless) {
        response.set_content(reply.body, reply.contentType.c_str());
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kEndlessLimit;
    response.set_chunked_content_provider(
        reply.contentType, [this, deadline](std::size_t, httplib::DataSink& sink) {
            std::unique_lock wait(m_mutex);
            if (!pause(kEndlessInterval, wait) || std::chrono::steady_clock::now() > deadline) {
                sink.done();
                return true;
            }
            wait.unlock();
            return sink.write(" ", 1); // false once the client has gone
        });
}

Reply StandinServer::route(const IncomingRequest& request) {
    const std::string endpoint = request.endpoint();
    if (endpoint != request.path)
        return routeApi(request, endpoint);
    if (request.method != "GET" && request.method != "HEAD")
        return methodNotAllowed(request.method);
    if (request.path == "/json") {
        std::optional<Json> lookup = m_data.json("ip-lookup", request.baseUrl);
        if (!lookup || !lookup->is_object())
            return Reply{200, m_data.text("ip-lookup", request.baseUrl), "application/json"};
        (*lookup)["query"] = request.remoteAddress;
        return Reply::json(200, *lookup);
    }
    if (startsWith(request.path, "/media/"))
        return m_data.media(request.path.substr(7)).value_or(Reply::notFound());
    return m_data.page(request.path, request.baseUrl).value_or(Reply::notFound());
}

Reply StandinServer::routeApi(const IncomingRequest& request, const std::string& endpoint) {
    const bool isGet = request.method == "GET" || request.method == "HEAD";
    struct Document {
        const char* endpoint;
        const char* name;
    };
    static constexpr Document documents[] = {{"server/all", "servers"},
                                             {"setting-data", "settings"},
                                             {"psiphon-config", "psiphon-config"},
                                             {"popups", "popups"},
                                             {"recommend-apps", "recommend-apps"}};
    for (const Document& document : documents) {
        if (endpoint == document.endpoint) {
            if (!isGet)
                return methodNotAllowed(request.method);
            return Reply{200, m_data.text(document.name, request.baseUrl), "application/json"};
        }
    }

    if (endpoint == "app-version") {
        if (!isGet)
            return methodNotAllowed(request.method);
        const std::string platform = request.queryValue("platform");
        if (platform.empty())
            throw MalformedRequest("the query names no \"platform\"");
        const std::optional<Json> versions = m_data.json("app-version", request.baseUrl);
        if (!versions || !versions->is_object())
            return Reply{200, m_data.text("app-version", request.baseUrl), "application/json"};
        if (!versions->contains(platform))
            return Reply::message(404, "error", "No version is published for this platform.");
        return Reply::json(200, versions->at(platform));
    }
    if (startsWith(endpoint, "users/")) {
        if (!isGet)
            return methodNotAllowed(request.method);
        return m_accounts.user(request, endpoint.substr(6));
    }

    using Action = Reply (Accounts::*)(const IncomingRequest&);
    struct Post {
        const char* endpoint;
        Action action;
    };
    static constexpr Post posts[] = {{"login", &Accounts::login},
                                     {"register", &Accounts::signUp},
                                     {"forget-password-get-otp", &Accounts::sendOtp},
                                     {"forget-password-update", &Accounts::resetPassword},
                                     {"profile-update", &Accounts::updateProfile},
                                     {"save-data", &Accounts::saveData},
                                     {"user-active", &Accounts::setActive},
                                     {"device/report", &Accounts::reportDevice}};
    for (const Post& post : posts) {
        if (endpoint == post.endpoint) {
            if (request.method != "POST")
                return methodNotAllowed(request.method);
            return (m_accounts.*post.action)(request);
        }
    }
    return Reply::notFound();
}

Reply StandinServer::control(const IncomingRequest& request) {
    const std::string what = request.path.substr(kControlPrefix.size());
    const std::string& method = request.method;
    const Json body = Json::parse(request.body, nullptr, false);
    const Reply done = Reply::json(200, Json{{"type", "success"}});
    try {
        if (what == "misbehave" && method == "POST") {
            m_misbehaviours.add(Misbehaviour::fromJson(body));
            return done;
        }
        if (what == "requests" && method == "GET")
            return Reply::json(200, Json(m_requests));
        if (what == "data" && method == "POST") {
            if (!body.is_object() || !body.contains("name") || !body["name"].is_string() ||
                body.contains("content") == body.contains("raw") ||
                (body.contains("raw") && !body["raw"].is_string()))
                throw std::invalid_argument(
                    R"(give {"name": ..., "content": <JSON>} or {"name": ..., "raw": "text"})");
            m_data.replace(body["name"],
                           body.contains("raw") ? body["raw"].get<std::string>() : body["content"].dump());
            return done;
        }
        if (what == "scenario" && method == "POST") {
            if (!body.is_object() || !body.contains("name") || !body["name"].is_string())
                throw std::invalid_argument(R"(give {"name": <scenario>})");
            m_data.applyScenario(body["name"], false);
            return done;
        }
        if (what == "otp" && method == "GET") {
            const auto otp = m_accounts.otpFor(request.queryValue("email"));
            return otp ? Reply::json(200, Json{{"otp", *otp}}) : Reply::notFound();
        }
        if (what == "reset" && method == "POST") {
            m_misbehaviours.clear();
            m_requests.clear();
            m_data.reset();
            m_accounts = Accounts(m_data.seedAccounts());
            return done;
        }
    } catch (const std::invalid_argument& error) {
        return Reply::json(400, Json{{"message", error.what()}});
    }
    return Reply::notFound();
}
