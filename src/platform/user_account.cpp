/*
 * Reads the password-database entry of the real user id; a missing entry or name gives empty text.
 */
#include "user_account.h"

#include <pwd.h>
#include <unistd.h>

QString currentUserName() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
}
