/*
 * Masks secrets before they reach a log, in two ways. redactedForLog walks a copy of a JSON value
 * and replaces the values of the listed keys at any depth. redactedText runs a plain string
 * through exact replacement of the caller's known secrets, then through a fixed series of regular
 * expressions. Each pattern's output is the next one's input.
 */
#include "log_redaction.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 6> kSecretKeys = {"token", "password", "password_confirmation",
                                                         "otp",   "email",    "phone"};

// Key matching is exact and case-sensitive, so "Token" is not masked. A listed key whose value is
// an object or array is replaced whole rather than descended into. A null value is left as null,
// so the log still shows the field was empty.
void redact(Json& value) {
    if (value.is_object()) {
        for (auto& [key, item] : value.items()) {
            const bool secret = std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end();
            if (secret && !item.is_null())
                item = "[redacted]";
            else
                redact(item);
        }
    } else if (value.is_array()) {
        for (Json& item : value)
            redact(item);
    }
}

} // namespace

QString redactedForLog(const Json& value) {
    // The walk edits in place, so it works on a copy and the caller's value is left unchanged.
    Json copy = value;
    redact(copy);
    return json::qstr(copy.dump());
}

QString redactedText(QString text, const QStringList& knownSecrets) {
    static const QString mask = QStringLiteral("[redacted]");
    // Longest first, so that a secret containing another is masked whole. Very short values would
    // mask ordinary words; they are left to the patterns below.
    QStringList secrets;
    for (const QString& secret : knownSecrets) {
        // Values are trimmed before the length test. " abc " becomes "abc", length 3, and is
        // skipped, while "abcd" is kept and replaced in its trimmed form.
        if (secret.trimmed().size() >= 4)
            secrets << secret.trimmed();
    }
    std::sort(secrets.begin(), secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : secrets)
        text.replace(secret, mask);

    // The backreference makes the closing tag match the opening one. The lazy .*? masks two blocks
    // separately instead of everything from the first opening tag to the last closing tag. The tag
    // names stay visible.
    static const QRegularExpression keyBlocks(
        QStringLiteral("<(key|tls-auth|tls-crypt|tls-crypt-v2|secret|pkcs12)>.*?</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    text.replace(keyBlocks, QStringLiteral("<\\1>") + mask + QStringLiteral("</\\1>"));
    // The captured prefix must repeat in the END line. "BEGIN RSA PRIVATE KEY" pairs only with
    // "END RSA PRIVATE KEY".
    static const QRegularExpression pemKeys(
        QStringLiteral("-----BEGIN ([A-Z ]*)PRIVATE KEY-----.*?-----END \\1PRIVATE KEY-----"),
        QRegularExpression::DotMatchesEverythingOption);
    text.replace(pemKeys, mask);
    // Only string values are matched, including escaped quotes inside them. Numbers and null pass
    // through. The whitespace around the colon is dropped in the output.
    static const QRegularExpression jsonFields(QStringLiteral(
        "\"(token|password|password_confirmation|otp|email|phone)\"\\s*:\\s*\"(?:[^\"\\\\]|\\\\.)*\""));
    text.replace(jsonFields, QStringLiteral("\"\\1\":\"") + mask + QStringLiteral("\""));
    // The token runs up to whitespace, a comma or a quote. The matched prefix keeps its original
    // case and is followed by one space.
    static const QRegularExpression authToken(QStringLiteral("(auth-token|Bearer)\\s+[^\\s,'\"]+"),
                                              QRegularExpression::CaseInsensitiveOption);
    text.replace(authToken, QStringLiteral("\\1 ") + mask);
    // This runs after the JSON pass, so an "email" field already reads as the masked key form
    // rather than a bare mask.
    static const QRegularExpression email(QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"));
    text.replace(email, mask);
    return text;
}
