#include "desktop_notifications.h"

#import <UserNotifications/UserNotifications.h>

// The notification centre; the first call asks the user for permission once.
void DesktopNotifications::show(const QString& title, const QString& body) {
    UNUserNotificationCenter* center = [UNUserNotificationCenter currentNotificationCenter];
    [center requestAuthorizationWithOptions:UNAuthorizationOptionAlert
                          completionHandler:^(BOOL, NSError*) {
                          }];
    UNMutableNotificationContent* content = [[UNMutableNotificationContent alloc] init];
    content.title = title.toNSString();
    content.body = body.toNSString();
    NSString* identifier = [[NSUUID UUID] UUIDString];
    UNNotificationRequest* request = [UNNotificationRequest requestWithIdentifier:identifier
                                                                          content:content
                                                                          trigger:nil];
    [center addNotificationRequest:request withCompletionHandler:nil];
}
