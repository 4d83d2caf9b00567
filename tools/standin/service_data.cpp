#include "service_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string readJsonText(const std::filesystem::path& path) {
    const auto content = readFile(path);
    if (!content)
        throw std::runtime_error("cannot read " + path.string());
    if (!Json::accept(*content))
        throw std::runtime_error(path.string() + " is not valid JSON");
    return *content;
}

std::string withBaseUrl(std::string text, const std::string& baseUrl) {
    static const std::string placeholder = "{{base_url}}";
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + baseUrl.size()))
        text.replace(at, placeholder.size(), baseUrl);
    return text;
}

// Only plain names reach the disk: no separators, no "..", no hidden files.
bool isPlainName(const std::string& name) {
    if (name.empty() || name.front() == '.')
        return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

std::string contentTypeOf(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types = {
        {".png", "image/png"}, {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"}, {".webp", "image/webp"},       {".svg", "image/svg+xml"},
        {".mp4", "video/mp4"}, {".json", "application/json"}, {".html", "text/html; charset=utf-8"},
    };
    const auto it = types.find(file.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

} // namespace

ServiceData::ServiceData(std::filesystem::path directory) : m_directory(std::move(directory)) {
    for (const char* name : documentNames)
        m_initial[name] = readJsonText(m_directory / (std::string(name) + ".json"));
    m_documents = m_initial;
    m_seedAccounts = Json::parse(readJsonText(m_directory / "accounts.json"));
    if (!m_seedAccounts.is_array())
        throw std::runtime_error((m_directory / "accounts.json").string() + " is not a JSON array");
}

std::string ServiceData::text(const std::string& name, const std::string& baseUrl) const {
    return withBaseUrl(m_documents.at(name), baseUrl);
}

std::optional<Json> ServiceData::json(const std::string& name, const std::string& baseUrl) const {
    Json parsed = Json::parse(text(name, baseUrl), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

void ServiceData::replace(const std::string& name, std::string text) {
    if (!m_documents.contains(name))
        throw std::invalid_argument("\"" + name + "\" is not a document of the service");
    m_documents[name] = std::move(text);
}

void ServiceData::applyScenario(const std::string& name, bool atStart) {
    const auto directory = m_directory / "scenarios" / name;
    if (!isPlainName(name) || !std::filesystem::is_directory(directory))
        throw std::invalid_argument("\"" + name + "\" is not a scenario of the stand-in");
    std::map<std::string, std::string> documents;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string document = entry.path().stem().string();
        if (entry.path().extension() != ".json" || !m_documents.contains(document))
            throw std::runtime_error(entry.path().string() + " names no document of the service");
        documents[document] = readJsonText(entry.path());
    }
    for (auto& [document, text] : documents) {
        if (atStart)
            m_initial[document] = text;
        m_documents[document] = std::move(text);
    }
}

std::optional<Reply> ServiceData::page(const std::string& path, const std::string& baseUrl) const {
    std::string name = path.size() > 1 ? path.substr(1) : std::string();
    for (char& c : name) {
        if (c == '/')
            c = '-';
    }
    if (!isPlainName(name) || name.find('.') != std::string::npos)
        return std::nullopt;
    const auto file = m_directory / "pages" / (name + ".html");
    const auto content = readFile(file);
    if (!content)
        return std::nullopt;
    return Reply{200, withBaseUrl(*content, baseUrl), contentTypeOf(file)};
}

std::optional<Reply> ServiceData::media(const std::string& fileName) const {
    if (!isPlainName(fileName))
        return std::nullopt;
    const auto file = m_directory / "media" / fileName;
    if (!std::filesystem::is_regular_file(file))
        return std::nullopt;
    const auto content = readFile(file);
    if (!content)
        return std::nullopt;
    return Reply{200, *content, contentTypeOf(file)};
}
