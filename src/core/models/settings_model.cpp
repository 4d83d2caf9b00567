/*
 * Reads and writes the service-wide settings. Text fields default to empty, and the two policy
 * links default to Config values. The two hide flags go through _flag, and the customer service
 * URL has its own rule for present, null and absent keys. toJson() writes every field back under
 * the same keys.
 */
#include "settings_model.h"

#include "helpers/config.h"

bool SettingsModel::_flag(const Json& object, const char* key) {
    const Json* value = json::find(object, key);
    // A missing key counts as set.
    if (!value)
        return true;
    if (value->is_boolean())
        return value->get<bool>();
    // Only the integer 1 is set; 0 or 2 are clear.
    if (value->is_number_integer())
        return value->get<qint64>() == 1;
    // Only the exact string "1" is set, so "true" is clear.
    if (value->is_string())
        return value->get<std::string>() == "1";
    // Any other JSON type, such as a float or an array, counts as clear.
    return false;
}

SettingsModel SettingsModel::fromJson(const Json& j) {
    json::requireObject(j, "settings");
    SettingsModel s;
    s.name = json::text(j, "name");
    s.url = json::text(j, "url");
    s.phone1 = json::text(j, "phone1");
    s.share = json::text(j, "share");
    s.email1 = json::text(j, "email1");
    s.facebook = json::text(j, "facebook");
    s.instagram = json::text(j, "instagram");
    s.twitter = json::text(j, "twitter");
    s.whatsapp = json::text(j, "whatsapp");
    s.linkedin = json::text(j, "linkedin");
    s.telegram = json::text(j, "telegram");
    s.logo = json::text(j, "logo");
    // Config supplies the links when the service sends none.
    s.privacyPolicy = json::text(j, "privacy_policy", Config::privacyPolicy());
    s.termsCondition = json::text(j, "terms_condition", Config::termsCondition());
    s.notificationTime = json::integer(j, "notification_time", 0);
    s.createdAt = json::text(j, "created_at");
    s.updatedAt = json::text(j, "updated_at");
    s.hideRecent = _flag(j, "hide_recent");
    s.hideChina = _flag(j, "hide_china");
    // A present key, even null or blank, wins over the default chat page.
    const auto it = j.find("customer_service_url");
    // An absent key takes the default, and null gives an empty URL. Any other value is trimmed, so
    // "  " also gives an empty URL.
    if (it == j.end())
        s.customerServiceUrl = Config::defaultCustomerServiceUrl();
    else
        s.customerServiceUrl = it->is_null() ? QString() : json::anyToText(*it).trimmed();
    return s;
}

Json SettingsModel::toJson() const {
    using json::str;
    Json j;
    j["name"] = str(name);
    j["url"] = str(url);
    j["share"] = str(share);
    j["phone1"] = str(phone1);
    j["email1"] = str(email1);
    j["facebook"] = str(facebook);
    j["instagram"] = str(instagram);
    j["twitter"] = str(twitter);
    j["whatsapp"] = str(whatsapp);
    j["linkedin"] = str(linkedin);
    j["logo"] = str(logo);
    j["telegram"] = str(telegram);
    j["terms_condition"] = str(termsCondition);
    j["privacy_policy"] = str(privacyPolicy);
    j["notification_time"] = notificationTime;
    j["created_at"] = str(createdAt);
    j["updated_at"] = str(updatedAt);
    // Flags are written as booleans, which _flag reads back unchanged.
    j["hide_recent"] = hideRecent;
    j["hide_china"] = hideChina;
    j["customer_service_url"] = str(customerServiceUrl);
    return j;
}
