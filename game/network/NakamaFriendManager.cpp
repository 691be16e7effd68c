/*
 * Turns a friend launch link into an add-friend RPC and writes server notifications to the log.
 * The link path runs from the constructor, so the connection must be ready to take an RPC when the
 * manager is made. A notifications push goes through OnReceivedNotifications, which decodes one
 * entry at a time and hands it to OnReceivedNotification. Nothing from a push is kept.
 */
#include "game/network/NakamaFriendManager.h"

#include "engine/core/Log.h"
#include "game/network/DeepLinks.h"
#include "game/network/INakamaConnection.h"
#include "game/network/ZentoRPC.h"
#include "server/protocol/WireJson.h"

#include <nlohmann/json.hpp>

namespace game {

NakamaFriendManager::NakamaFriendManager(INakamaConnection& connection, std::string launchUrl)
    : _connection(connection), _launchUrl(std::move(launchUrl)) {
    AddDeepLinkFriend();
}

void NakamaFriendManager::AddDeepLinkFriend() {
    if (_launchUrl.empty()) return;
    auto friendId = FriendIdFromLink(_launchUrl);
    if (!friendId) return; // a match link, or no user id in it
    const std::string id = *friendId;
    // The callback captures a copy of the id and not `this`, so it does not depend on the manager
    // still existing when the answer comes.
    _connection.SendRpcAsync(ZentoRPC::ADD_FRIEND, nlohmann::json{{"friendId", id}}.dump(),
                             [id](NetResult<StringMap> answer) {
                                 if (!answer.Ok()) engine::Log::Error("RPC add_friend: " + answer.error);
                                 engine::Log::Info("Friend add request send to " + id);
                             });
}

void NakamaNotificationManager::OnReceivedNotifications(const std::string& pushJson) {
    // With exceptions turned off, unreadable text gives a discarded value; is_object() is false
    // for it, so it ends in the warning below.
    const nlohmann::json push = nlohmann::json::parse(pushJson, nullptr, false);
    const nlohmann::json* list = push.is_object() ? protocol::FindField(push, "notifications") : nullptr;
    if (!list || !list->is_array()) {
        engine::Log::Warning("[NOTIFICATION_MANAGER] dropped a malformed notifications message");
        return;
    }
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) {
            engine::Log::Warning("[NOTIFICATION_MANAGER] dropped a malformed notification");
            continue;
        }
        Notification n;
        // A missing or non-text field becomes empty text, and the entry is still logged.
        auto text = [&](const char* key) {
            const nlohmann::json* v = protocol::FindField(entry, key);
            return v && v->is_string() ? v->get<std::string>() : std::string();
        };
        n.senderId = text("sender_id");
        n.subject = text("subject");
        n.content = text("content");
        if (const nlohmann::json* code = protocol::FindField(entry, "code"); code && code->is_number_integer())
            n.code = code->get<int32_t>();
        OnReceivedNotification(n);
    }
}

void NakamaNotificationManager::OnReceivedNotification(const Notification& n) {
    engine::Log::Info("[NOTIFICATION_MANAGER] Received:" + n.senderId + ": " + n.subject);
    // Cuts at 300 bytes, not characters, to bound the log line.
    engine::Log::Info("[NOTIFICATION_MANAGER] Notification content: " + n.content.substr(0, 300));
    engine::Log::Info("[NOTIFICATION_MANAGER] Notification code: " + std::to_string(n.code));
}

} // namespace game
