#pragma once

#include "json_read.h"

#include <QString>

// A copy of a service reply or request fit for the console: secrets and personal fields
// ("token", "password", "password_confirmation", "otp", "email", "phone") at any depth are masked.
QString redactedForLog(const Json& value);
