#pragma once

#include "json_read.h"

#include <QString>
#include <QStringList>

// A copy of a service reply or request fit for the console: secrets and personal fields
// ("token", "password", "password_confirmation", "otp", "email", "phone") at any depth are masked.
QString redactedForLog(const Json& value);

// A copy of free text (log lines, a report) with every secret masked: the values in
// `knownSecrets`, e-mail addresses, JSON fields named like the keys above, OpenVPN's inline key
// material (<key>, <tls-auth>, <tls-crypt>, <secret>, PEM private keys), "auth-token" values and
// "Bearer" tokens.
QString redactedText(QString text, const QStringList& knownSecrets = {});
