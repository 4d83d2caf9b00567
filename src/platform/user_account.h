#pragma once

#include <QString>

// The account name of the user running this process; "" when the system does not know it.
QString currentUserName();
