#pragma once
// Made by the connection after every login: sends a friend request when the game was
// launched through a friend link.
#include <string>

namespace game {

class INakamaConnection;

class NakamaFriendManager {
public:
    NakamaFriendManager(INakamaConnection& connection, std::string launchUrl);
    void AddDeepLinkFriend();

private:
    INakamaConnection& _connection;
    std::string _launchUrl;
};

// Made by the connection after every login: logs the server's notifications.
class NakamaNotificationManager {
public:
    struct Notification {
        std::string senderId;
        std::string subject;
        std::string content;
        int32_t code = 0;
    };
    // Decodes a `notifications` push (malformed entries are skipped with one log line each).
    void OnReceivedNotifications(const std::string& pushJson);
    void OnReceivedNotification(const Notification& notification);
};

} // namespace game
