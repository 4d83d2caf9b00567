#pragma once

#include "helpers/json_read.h"

#include <QString>

#include <optional>

// The signed-in user as the web service describes it, stored as "userData".
struct UserModel {
    QString id;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> image;
    std::optional<qint64> dataUse;
    std::optional<qint64> timeDuration;
    std::optional<qint64> bandwidth;
    std::optional<qint64> status;
    std::optional<qint64> refferCode;
    std::optional<QString> userCreated;

    explicit UserModel(QString id = QStringLiteral("null")) : id(std::move(id)) {}

    // A text field holding another JSON type throws JsonReadError.
    static UserModel fromJson(const Json& json);
    Json toJson() const;

    // Absent, null or "" give `fallback`; anything else is read from its text form as a decimal integer.
    static qint64 _integer(const Json& object, const char* key, qint64 fallback);

    bool operator==(const UserModel&) const = default;
};
